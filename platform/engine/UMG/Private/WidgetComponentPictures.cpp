#include "WidgetComponentPictures.h"

#include "Components/WidgetComponent.h"
#include "Rendering/SceneDrawer.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<UWidgetComponent*>& Drawn()
{
	// Never destroyed: components may go after static destruction begins.
	static auto* const List = new std::vector<UWidgetComponent*>();
	return *List;
}

void PaintWidgetsForPicture(const UWorld& World)
{
	// Painting may make or let go of objects, not components: a copy is walked all the same.
	const std::vector<UWidgetComponent*> Components = Drawn();
	for (UWidgetComponent* Component : Components)
	{
		if (IsValid(Component) && Component->SceneProxy && Component->GetWorld() == &World) Component->DrawWidgetToTexture();
	}
}

const bool bWidgetsPaintedForPictures = (StandIn::SetScenePicturePreparer(&PaintWidgetsForPicture), true);
}

namespace WidgetComponentPictures
{
void Note(UWidgetComponent* Component)
{
	std::vector<UWidgetComponent*>& List = Drawn();
	if (std::find(List.begin(), List.end(), Component) == List.end()) List.push_back(Component);
}

void Forget(UWidgetComponent* Component)
{
	std::vector<UWidgetComponent*>& List = Drawn();
	List.erase(std::remove(List.begin(), List.end(), Component), List.end());
}
}
