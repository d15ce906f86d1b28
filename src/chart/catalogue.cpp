// The indicator catalogue: the one table from indicator number to menu label
// and computation, and the clean slate every computation starts from.
#include "chart/catalogue.h"

#include <array>

#include "filter/band_pass_filter.h"
#include "indicators/indicators.h"

namespace qv {

namespace {

// Numbers 19 and 25 have no row: answering them runs nothing.
constexpr std::array<IndicatorEntry, 25> kCatalogue{{
    {1, "1. BOLTON BREADTH INDEX ", computeBoltonBreadthIndex},
    {2, "2. DEMAND", computeDemand},
    {3, "3. V.S.I.", computeVsi},
    {4, "4. A/D OSC.", computeAdOscillator},
    {5, "5. REL. VOLUME", computeRelativeVolume},
    {6, "6. A/D RATIO", computeAdRatio},
    {7, "7. ADV.DIR. MOVMT.", computeAdvanceDirectionalMovement},
    {8, "8. BACKCAST RANGE", computeBackcastRange},
    {9, "9. OPEN TRIN.", computeOpenTrin},
    {10, "10. PERCENT RANGE", computePercentRange},
    {11, "11. VOL. REVERSAL", computeVolumeReversal},
    {12, "12. VOLATILITY", computeVolatility},
    {13, "13. DIR.BREADTH OSC.", computeDirectionalBreadthOscillator},
    {14, "14. NORMALIZED BREADTH", computeNormalizedBreadth},
    {15, "15. RATE OF CHANGE", computeRateOfChange},
    {16, "16. VOL./BREADTH TRIN", computeVolumeBreadthTrin},
    {17, "17. REVERSAL INDEX", computeReversalIndex},
    {18, "18. MEDIAN RSI + DIR VOLATIL.", computeMedianRsiDirectionalVolatility},
    {20, "20. PORK BELLY INDEX", computePorkBellyIndex},
    {21, "21. VOL.DIVERGENCE", computeVolumeDivergence},
    {22, "22. TRIPLE EXPONENETIAL", computeTripleExponential},
    {23, "23. INSIDE-OUTSIDE DAY", computeInsideOutsideDay},
    {24, "24. WEIGHTED DIR", computeWeightedDirection},
    {26, "26. HALVORNE CCI.", computeCci},
    {27, "27. DIGITAL FILTERS", runDigitalFilters},
}};

}  // namespace

std::span<const IndicatorEntry> indicatorCatalogue() { return kCatalogue; }

// MovingAverage is not among them: it belongs to this chart and is computed
// before the indicator runs.
void clearIndicatorSeries(Session& s) {
  for (Series* series : {&s.indicatorSeries, &s.workSeriesA, &s.workSeriesB, &s.workSeriesC, &s.workSeriesD,
                         &s.upperEnvelope, &s.lowerEnvelope})
    series->fill(0.0f);
}

}  // namespace qv
