/*
 * Control snapshots comparable with a view's state, values in ViewState's member order.
 */
#include "tests/ui/FakeWindowView.h"

namespace lumvex {

const ViewState kIdleView{true, true, true, "搜索", false, true, true};
const ViewState kRunningView{false, false, true, "停止", true, false, false};
// Only searchEnabled differs from kRunningView.
const ViewState kStoppingView{false, false, false, "停止", true, false, false};

}  // namespace lumvex
