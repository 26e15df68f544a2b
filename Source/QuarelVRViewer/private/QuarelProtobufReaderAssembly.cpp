// The assembly section: one disassembly actor per process, one dock
// component per docking entry.

#include "QuarelProtobufReader.h"

#include "QuarelActionDisassemblyComponent.h"
#include "QuarelActionDockComponent.h"
#include "QuarelData.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelTransformNode.h"
#include "VRData.pb.h"
#include "World/World.h"

using namespace QuarelReaderConversions;

// Resolves the GUIDs of disassembly steps and docking entries through FindNode, so the scene's
// nodes have to be findable before this runs. A step's node or a docking target that is not found
// is counted, but the entry is kept with its GUID. A missing dock node drops the entry, because
// the component needs that node as its outer.
void QuarelProtobufReader::processAssemblySection(const QuarelProtoBuf::VRSection& Section)
{
	for (const QuarelProtoBuf::DisassemblyProcess& Process : Section.processes())
	{
		AQuarelActionDisassemblyComponent* Disassembly = World->SpawnActor<AQuarelActionDisassemblyComponent>();
		if (!Disassembly) continue;
		for (const QuarelProtoBuf::DisassemblyStep& Step : Process.stepsinthisprocess())
		{
			if (!FindNode(ToFString(Step.scenenodeguid())))
			{
				CountLeftOut(EQuarelLeftOut::ReferenceActionTarget,
					TEXT("node ") + ToFString(Step.scenenodeguid()) + TEXT(" of disassembly step ") + ToFString(Step.guid()));
			}
			// Added even without its node, because steps name their predecessor by GUID: in a
			// chain A, B, C, leaving out B would leave C pointing at nothing.
			Disassembly->AddStep(FStepRepresentation(ToFString(Step.guid()), ToFString(Step.scenenodeguid()), ToFString(Step.previosstepguid())));
		}
	}
	for (const QuarelProtoBuf::DockingInfo& Entry : Section.dockinginformation())
	{
		// Only a node can take a dock; an entry naming anything else is skipped.
		AQuarelTransformNode* DockNode = FindNode(ToFString(Entry.dockguid()));
		// Tested before the dock node, so an entry with both GUIDs unknown is counted twice.
		if (!FindNode(ToFString(Entry.targetguid())))
		{
			CountLeftOut(EQuarelLeftOut::ReferenceActionTarget, TEXT("docking target ") + ToFString(Entry.targetguid()));
		}
		if (!DockNode)
		{
			CountLeftOut(EQuarelLeftOut::ReferenceActionTarget, TEXT("dock ") + ToFString(Entry.dockguid()));
			continue;
		}
		UQuarelActionDockComponent* Dock = NewObject<UQuarelActionDockComponent>(DockNode);
		if (!Dock) continue;
		Dock->RegisterComponent();
		// ConvertMatrix applies no unit scale, so the translation is stored in file units.
		Dock->DockingTargets.Add(ToFString(Entry.targetguid()), ConvertMatrix(Entry.relativematrix()));
	}
}
