#pragma once

// The widget components that have a scene proxy, so that each picture of a
// world paints the widgets it may show (and nothing else does).

class UWidgetComponent;

namespace WidgetComponentPictures
{
void Note(UWidgetComponent* Component);
void Forget(UWidgetComponent* Component);
}
