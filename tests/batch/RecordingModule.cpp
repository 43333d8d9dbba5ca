// Start-up of the test module: the controller class, then the recording job.
#include "RecordingJob.h"
#include "entry/DLLBTSvrCtrller.h"

namespace {
struct TModuleStartup {
  TModuleStartup() {
    InitializeDLLBTSvrCtrller();
    dmBatchClass = JobClass<TdmRecordingJob>();
  }
};
const TModuleStartup startup;
}  // namespace
