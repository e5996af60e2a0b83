// The achievement popup: GameShowCJ (the queue) and ShowCJ (the picture).
//
// Newly earned achievements, and the table's plain messages (number 250),
// are queued and shown one after another: the popup slides in from above the
// top edge over 1.5 s, stays 1.5 s, and hides; the next follows on the next
// frame, with the sound "sound/get.mp3" for each. The queue holds 20 entries;
// queuing more than it holds drops the oldest unshown ones. Texts are kept
// whole (any length); a long plain message is scaled down to fit the popup.
// Created with the in-game menu; not modal (it takes no touches).
#pragma once

#include <string_view>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "Classes/Data/DataTypes.h"
#include "engine/scene/SceneGraph.h"

// One queued popup: the achievement number (250: a plain message) and its text.
struct CJEntry {
    int number = 0;
    std::string name;
};

class ShowCJ : public engine::Sprite {
public:
    std::string_view ClassName() const override { return "ShowCJ"; }
    static std::unique_ptr<ShowCJ> creatShowCJ();
    // Fills the popup with the entry (the caption hidden for a plain message).
    void show(const CJEntry& entry);
    void show(const CHENGJIU& record) { show(CJEntry{record.nID, record.szName}); }
    engine::Label* Caption() const { return caption_; }
    engine::Label* Text() const { return text_; }

private:
    engine::Label* caption_ = nullptr;
    engine::Label* text_ = nullptr;
};

class GameShowCJ : public engine::Layer {
public:
    std::string_view ClassName() const override { return "GameShowCJ"; }
    static constexpr int kQueueSize = 20;
    static constexpr float kMoveSeconds = 1.5f;

    static std::unique_ptr<GameShowCJ> create();
    GameShowCJ();

    // Queues count records and starts the queue check.
    void showCJ(const CHENGJIU* records, std::size_t count);
    void showEntry(CJEntry entry);
    // The scheduled check (every frame while entries wait).
    void checkCJ();
    void showNextCJ();
    void showEnd();

    // Where the popup rests (its centre) and its scale. By default it slides
    // in to rest at the top edge at full size; elsewhere (a place given by
    // the screen, where it hides nothing) it fades in there. Applies from
    // the next popup shown.
    void SetRestPlace(engine::Vec2 centre, float scale);
    void SetRestAtTop();

    std::size_t QueuedCount() const { return count_; }
    bool IsBusy() const { return busy_; }
    ShowCJ* Popup() const { return popup_; }

private:
    void Push(CJEntry entry);
    void MoveShownPopup();
    std::array<CJEntry, kQueueSize> ring_;
    std::size_t read_ = 0;
    std::size_t count_ = 0;
    bool busy_ = false;
    ShowCJ* popup_ = nullptr;
    bool restAtTop_ = true;
    engine::Vec2 restCentre_{};
    float restScale_ = 1.0f;
};
