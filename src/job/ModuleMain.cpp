// Start-up of the ZENK07S module: the controller unit registers its controller class,
// then the module registers its job class, in that order, before any host call.
#include "entry/DLLBTSvrCtrller.h"
#include "job/Zenk07SD.h"

namespace {

struct TModuleStartup {
  TModuleStartup() {
    InitializeDLLBTSvrCtrller();
    dmBatchClass = JobClass<TdmZenk07>();
  }
};

const TModuleStartup startup;

}  // namespace
