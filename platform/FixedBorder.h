#pragma once

class QWidget;

// A window whose border cannot be dragged to another size, yet which can still be maximised.
namespace FixedBorder {

void install(QWidget *window);

} // namespace FixedBorder
