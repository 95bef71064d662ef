// The texts of a batch's progress.
#include "engine/batch_progress.h"

namespace tokivo {

// Words the counts for each stage; collecting shows only the files found so far, as its total is
// not known yet.
std::string StageProgressText(BatchStage stage, int64_t done, int64_t total) {
  switch (stage) {
    case BatchStage::kCollect:
      return "ファイルを集めています… " + std::to_string(done) + " コ";
    case BatchStage::kScan:
      return "日付を読み取っています… " + std::to_string(done) + " / " + std::to_string(total);
    case BatchStage::kRename:
      return "リネームしています… " + std::to_string(done) + " / " + std::to_string(total);
  }
  // Any other stage value gives empty text.
  return {};
}

}  // namespace tokivo
