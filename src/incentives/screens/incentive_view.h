#pragma once
// The incentives screen object (check-in, tasks, wheel, dice board, medals, catalogue, bag). The
// main object keeps one, made with itself as host on first use. Until its pages are built,
// opening it shows the page's header for the route and remembers the back action.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "incentives/merits.h"

namespace tolvane {

class Main;

class IncentiveView {
  public:
    // Route -> page title.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> PAGE_TITLES = {{
        {"boxes", "时光宝箱"},
        {"tasks", "任务墙"},
        {"activities", "每周玩法"},
        {"spin", "能量转盘"},
        {"tactics", "飞鹰战棋"},
        {"catalog", "图鉴"},
        {"medals", "勋章"},
        {"bag", "背包"},
    }};
    // The title of a route's page; the default route's for an unknown one.
    static std::string_view page_title(std::string_view route);

    // Whether the route's home entry has something to claim in the book preview.
    static bool home_ready(const IncentiveBook& preview, std::string_view route);

    explicit IncentiveView(Main& host) : host_(host) {}

    // Remembers the back action, starts a new history at the route and builds the page
    // `incentives` with its header.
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
