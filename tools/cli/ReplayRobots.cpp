/*
 * Adapts the robot relay to the replay loop. Play gets an object that sets up a relay on the dealt
 * engine, turns its moves into commands and names the seat that is waiting. A scenario without
 * robot seats runs through Play alone.
 */
#include "tools/cli/ReplayRobots.h"

#include <memory>

#include "Classes/Robot/RobotRelay.h"

namespace replay {
namespace {

class RobotSeats : public UnscriptedSeats {
public:
    explicit RobotSeats(const Scenario& scenario) : scenario_(scenario) {}

    void Dealt(CGameLogical& logic) override {
        // Decide and ScriptedSeatWaiting use relay_ unchecked, so Dealt has to run before either
        // of them.
        relay_ = std::make_unique<RobotRelay>(logic);
        for (size_t r = 0; r < scenario_.robotSeats.size(); ++r)
            relay_->SetRobot(static_cast<std::uint8_t>(scenario_.robotSeats[r]),
                             static_cast<std::uint8_t>(scenario_.robotLevels[r]));
    }

    std::optional<Command> Decide() override {
        const std::optional<RelayMove> move = relay_->Decide();
        if (!move) return std::nullopt;
        return Command{move->seat, move->command, move->byte0, {}};
    }

    std::optional<int> ScriptedSeatWaiting() const override {
        const auto seat = relay_->WaitingSeat();
        if (!seat) return std::nullopt;
        return *seat;
    }

private:
    const Scenario& scenario_;
    std::unique_ptr<RobotRelay> relay_;
};

}  // namespace

void PlayWithRobots(const Scenario& scenario, CGameLogical& logic, const std::function<void(const Json&)>& emit) {
    if (scenario.robotSeats.empty()) {
        Play(scenario, logic, emit);
        return;
    }
    // Holds the scenario by reference and is itself passed by address, so both must outlive the
    // call to Play.
    RobotSeats robots(scenario);
    Play(scenario, logic, emit, &robots);
}

}  // namespace replay
