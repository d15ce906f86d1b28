// The second half of the chart path: the chart on the graphics screen, its
// labels, the save dialogue, and the way back to the text screen.
#pragma once
#include "core/session.h"
#include "platform/screen/canvas.h"

namespace qv {

// Draws the chart of days 1..DayCount from MovingAverage, IndicatorSeries and
// the chart settings, fills UpperEnvelope and LowerEnvelope, asks
// "SAVE?(Y/N)" (and the picture's name), and ends on the cleared text screen
// (the menu loop then shows the menu). With no days only the frame is drawn.
void drawChart(Session& s);

// The chart itself, said to a canvas: the frame, the days, the scale labels
// and the two information lines, filling UpperEnvelope and LowerEnvelope.
// drawChart says it to the graphics screen; said to a CanvasDrawing it can be
// drawn again in other forms.
void drawChartOn(Session& s, Canvas& canvas);

}  // namespace qv
