// GuanKaLayer: the level map, the first panel of the level-map scene.
//
// The levels (GuanKaBatch) under the map's frame, two page marks and the
// dialog. With levels for a second page, a horizontal drag of more than 40
// units turns to the other page in 0.5 s (touches wait until the move ends);
// with a single page the map stays put and shows no page marks. A touch that
// moves less than 5 units is a tap that chooses the level under it; a tap on a
// locked level shows for a while which level unlocks it. Choosing a level asks to
// continue or restart a level in progress, refuses without coins, and
// otherwise draws the level's opponents and starts it through the loading
// screen. While the dialog is up the map takes no touch.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/ParentLayer.h"
#include "engine/scene/SceneGraph.h"

class GameMessage;
class GuanKaBatch;
class GuanKaScene;

class GuanKaLayer : public ParentLayer {
public:
    std::string_view ClassName() const override { return "GuanKaLayer"; }
    static constexpr float kPagingSeconds = 0.5f;

    static std::unique_ptr<GuanKaLayer> create();

    void SelectGK(int guanKaId);
    void onConfirm(MessageType type) override;
    void onCancel(MessageType type) override;

    GameMessage* Dialog() const { return dialog_; }
    GuanKaBatch* Batch() const { return batch_; }
    int GuanKaCount() const { return count_; }
    bool IsMoving() const { return moving_; }
    int Page() const { return page_; }
    engine::Sprite* PageMark(int index) const { return marks_[index]; }
    int PageCount() const;
    // The short message of a tap on a locked level ("完成第N关后解锁").
    void ShowLocked(int guanKaId);
    engine::Label* LockedText() const { return lockedText_; }
    static std::string LockedMessage(int guanKaId);
    static constexpr float kLockedSeconds = 2.0f;
    // The roster draw's random source (tests and seeded runs set their own).
    void setRandomSource(RandomNumber random) { random_ = std::move(random); }

    bool OnTouchBegan(engine::Touch& touch) override;
    void OnTouchMoved(engine::Touch& touch) override;
    void OnTouchEnded(engine::Touch& touch) override;
    void OnTouchCancelled(engine::Touch& touch) override;
    void OnKeyBackClicked() override;
    bool OnKeyPressed(engine::KeyCode code) override;

    GuanKaLayer();

private:
    void Build();
    GuanKaScene* Scene() const;
    // Hides or shows the level node and the scene's buttons around a dialog.
    void SetLevelsShown(bool shown);
    // Makes the level current (with newRun a new draw and cleared totals, one save) and opens its table.
    void Start(int guanKaId, bool newRun);
    void Finish(engine::Vec2 end, bool tap);
    void TurnTo(float x, int page);

    GameMessage* dialog_ = nullptr;  // children
    GuanKaBatch* batch_ = nullptr;
    engine::ColorLayer* lockedBanner_ = nullptr;
    engine::Label* lockedText_ = nullptr;
    engine::Sprite* marks_[2] = {};
    int count_ = 0;
    float touchStartX_ = 0.0f;
    float batchStartX_ = 0.0f;
    float touchEndX_ = 0.0f;
    bool moving_ = false;
    bool touching_ = false;
    int page_ = 0;
    RandomNumber random_;
};
