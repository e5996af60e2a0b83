// What the rules engine asks of its host (the table controller, or a tool
// that plays hands without screens). Called synchronously from inside
// OnGameMessage and OnSceneStatusToPlaying.
#pragma once

class GameLogicHost {
public:
    virtual ~GameLogicHost() = default;
    // A step is complete: every record is up to date; redraw and decide who acts.
    virtual void OnLogicOver() = 0;
    // A feature hand was placed for seat 0 during the deal.
    virtual void OnGetExCard() = 0;
};

// A host that only counts the callbacks: tools and tests that play hands
// without a table.
class CountingLogicHost : public GameLogicHost {
public:
    void OnLogicOver() override { ++logicOvers; }
    void OnGetExCard() override { ++exCards; }
    int logicOvers = 0;
    int exCards = 0;
};
