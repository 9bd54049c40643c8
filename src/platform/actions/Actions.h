// Every action of fw in one include.
#pragma once

#include "platform/actions/Action.h"
#include "platform/actions/ActionManager.h"
#include "platform/actions/Animate.h"
#include "platform/actions/CompositeActions.h"
#include "platform/actions/InstantActions.h"
#include "platform/actions/IntervalActions.h"
