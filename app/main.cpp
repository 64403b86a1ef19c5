// The station program.
#include "shell/ShellForms.h"
#include "shell/StationApplication.h"
#include "shell/Startup.h"
#include "station/Station.h"
#include "masterdata/MasterData.h"

int main(int argc, char** argv) {
  StationApplication app(argc, argv);
  RegisterShellForms();
  RegisterStationForms();
  RegisterMasterDataForms();
  return RunStation(app);
}
