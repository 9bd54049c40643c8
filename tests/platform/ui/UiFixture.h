// A running scene and finger helpers for the ui tests.
#pragma once

#include "support/SceneFixture.h"

namespace uitest {

class UiFixture : public swtest::SceneFixture {};

}  // namespace uitest
