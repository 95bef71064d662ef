// What tokivo-cli --history prints.
#include "cli/history_text.h"

#include "engine/escape.h"
#include "platform/code_page.h"

namespace tokivo {

// Builds the whole listing as one string, in the order the batches are given. A batch 12 that took
// back batch 11 starts with "12", its time and "undo of 11: ", then its counts.
std::string HistoryText(const std::vector<JournalBatch>& batches) {
  if (batches.empty()) {
    return HostText("記録はありません / no batches kept") + "\n";
  }
  std::string text;
  for (const JournalBatch& batch : batches) {
    text += std::to_string(batch.id) + "  " + batch.time + "  ";
    if (batch.undoes) {
      text += HostText(std::to_string(*batch.undoes) + " の取り消し / undo of " +
                       std::to_string(*batch.undoes) + ": ");
    }
    text += HostText(std::to_string(batch.renamed) + " リネーム / renamed, " +
                     std::to_string(batch.notRenamed) + " できず / not renamed, " +
                     std::to_string(batch.toUndo) + " 戻せる / to undo") +
            "\n";
    for (const std::string& folder : batch.folders) {
      // Escaped first, then passed through HostNameText, not HostText, because it is a name.
      text += "    " + HostNameText(EscapeName(folder)) + "\n";
    }
  }
  return text;
}

}  // namespace tokivo
