#pragma once
// The incentives screen object (check-in, tasks, wheel, dice board, medals, catalogue, bag). The
// main object keeps one, made with itself as host on first use. Until its pages are built,
// opening it remembers the route and the back action and shows nothing.

#include <functional>
#include <string>
#include <string_view>

namespace tolvane {

class Main;

class IncentiveView {
  public:
    explicit IncentiveView(Main& host) : host_(host) {}

    // Remembers the back action and starts a new history at the route.
    void open(std::string_view route, std::function<void()> back_action = {});
    // The back request on the incentives page: with no overlay or history yet, the back action
    // (home when none was given).
    void back();

    const std::string& route() const { return route_; }
    int opened() const { return opened_; }

  private:
    Main& host_;
    std::string route_;
    std::function<void()> back_action_;
    int opened_ = 0;
};

}  // namespace tolvane
