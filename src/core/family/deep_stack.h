// Runs deeply recursive work (layouts of trees thousands of generations deep) on a thread with a
// large stack, so the depth of the family never decides whether the program survives.
#pragma once

#include <functional>

namespace kh::family {

void runWithLargeStack(const std::function<void()>& work);

} // namespace kh::family
