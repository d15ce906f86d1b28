// quorvante: the technical-analysis workstation.
#include "app/application.h"

int main(int argc, char** argv) { return qv::runApplication(argc, argv, QV_VERSION); }
