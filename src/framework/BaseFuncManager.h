#pragma once
// Marks a behaviour as a function manager, filed by FuncManager under its class name.

#include "framework/BaseBehaviour.h"

class BaseFuncManager : public BaseBehaviour {};
