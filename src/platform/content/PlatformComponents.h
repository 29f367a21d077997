#pragma once
// Registers the engine's own component types (cameras, UI texts, ...) for content files.

void RegisterPlatformComponents();
