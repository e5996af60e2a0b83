/*
 * Finds the hand to replay and shows it in a viewer that is created once and then reused. Until
 * the first successful Open the pointer is null, so the other methods test it before use.
 */
#include "Classes/Layer/TableReplays.h"

#include <optional>
#include <string>

#include "Classes/Data/HandHistory.h"
#include "Classes/Layer/ReplayViewer.h"
#include "Classes/Layer/TableSession.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneGraph.h"

namespace {

// The folder is read from the session at each call, so a changed setting takes effect at once; an
// empty one means there is no history.
std::optional<HandRecord> LastFinishedInHistory() {
    const std::string& folder = TableSession::Current().historyDir;
    if (folder.empty()) return std::nullopt;
    return HandHistory(folder).LastFinished();
}

}  // namespace

bool TableReplays::Has(bool thisHand, const HandRecorder& recorder, const CGameLogical& logic) const {
    if (thisHand) return recorder.IsStarted() && logic.sysPhase == PhaseSetOver;
    return LastFinishedInHistory().has_value();
}

bool TableReplays::Open(bool thisHand, const HandRecorder& recorder, const CGameLogical& logic, engine::Layer& table) {
    std::optional<HandRecord> record;
    if (thisHand) {
        if (!Has(true, recorder, logic)) return false;
        std::string why;
        // The live hand is written out as JSON and parsed back, which gives the viewer a
        // HandRecord like the history's. A failed parse is logged and Open returns false.
        record = ParseHandRecord(recorder.ToJson(logic), &why);
        if (!record) engine::DebugLog("GameDesk: the hand's record does not read back: %s", why.c_str());
    } else {
        record = LastFinishedInHistory();
    }
    if (!record) return false;
    if (!viewer_) viewer_ = table.AddChild(ReplayViewer::create(), 11);
    viewer_->Open(std::move(*record), nullptr);
    return true;
}

bool TableReplays::IsOpen() const { return viewer_ && viewer_->IsOpen(); }

void TableReplays::Close() {
    if (viewer_) viewer_->Close();
}

bool TableReplays::Key(engine::KeyCode code) { return viewer_ && viewer_->IsOpen() && viewer_->HandleKey(code); }
