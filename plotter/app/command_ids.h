#pragma once
// The command numbers under the window's own names: the menus, the
// accelerators and the session speak of them as app::ID_….

#include "plotter/chart/command_ids.h"

namespace plotter::app {

using plotter::CommandId;
using enum plotter::CommandId;

}  // namespace plotter::app
