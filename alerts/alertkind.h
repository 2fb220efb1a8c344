#pragma once

// The program's two alerts: "Low Battery" (time to plug in) and "Full Battery" (time to unplug).
enum class AlertKind { Low, Full };
