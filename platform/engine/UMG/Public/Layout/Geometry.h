#pragma once

// Where a widget is on screen. Headless widgets have no layout, so the
// geometry handed to event handlers is empty.
struct FGeometry
{
};
