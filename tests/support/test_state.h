/*
 * Stands in for a real app state by writing "<name>.<method>" into a list that the test owns and
 * several states can share, which shows their calls in order.
 */
#pragma once

#include "app/app_state_controller.h"
#include "app/base_app_state.h"

#include <string>
#include <vector>

namespace orvane {

// A state for tests of the state machine: records its calls and exits at once or on request.
class TestState final : public BaseAppState {
public:
    enum class Exit { AtOnce, OnRequest };

    TestState(std::string name, std::vector<std::string>& calls, Exit exit = Exit::OnRequest)
        : BaseAppState(std::move(name))
        , _Calls(calls)
        , _Exit(exit)
    {
    }
    std::string TypeName() const override { return "TestState"; }

    void Init(AppStateController& controller, ContentController& content) override
    {
        BaseAppState::Init(controller, content);
        _Calls.push_back(Name() + ".Init");
    }
    void EnterState() override { _Calls.push_back(Name() + ".EnterState"); }
    // With AtOnce the controller hears of the exit before this call returns; with OnRequest the
    // exit stays pending until the test calls FinishExit.
    void ExitState() override
    {
        _Calls.push_back(Name() + ".ExitState");
        if (_Exit == Exit::AtOnce)
            FinishExit();
    }
    void FinishExit() { _AppStateController->OnStateExit(this); }

private:
    std::vector<std::string>& _Calls;
    Exit _Exit;
};

}
