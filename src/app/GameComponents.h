#pragma once
// Registers every game component type that content files may name.

void RegisterGameComponents();
