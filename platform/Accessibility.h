#pragma once

// Roles that Qt cannot guess for our own controls: number fields are spin boxes, pictures are
// graphics, and a window built on a plain widget is a window.
namespace Accessibility {

void install();

} // namespace Accessibility
