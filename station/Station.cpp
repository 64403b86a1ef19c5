#include "station/Station.h"

void RegisterStationForms() {}
