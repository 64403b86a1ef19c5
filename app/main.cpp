// The station program.
#include "masterdata/unitjhgl.h"
#include "shell/ShellForms.h"
#include "shell/StationApplication.h"
#include "shell/Startup.h"
#include "station/Station.h"
#include "masterdata/MasterData.h"
#include "records/Records.h"
#include "packing/Packing.h"

int main(int argc, char** argv) {
  StationApplication app(argc, argv);
  // Every form group is registered on the application before RunStation runs; its return value
  // becomes the process's exit code.
  RegisterShellForms();
  RegisterStationForms();
  RegisterMasterDataForms();
  RegisterPlanSheetForm();
  RegisterRecordForms();
  RegisterPackingForms();
  return RunStation(app);
}
