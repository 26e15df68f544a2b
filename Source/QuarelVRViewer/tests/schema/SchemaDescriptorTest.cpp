// What the scene-file schema looks like to protobuf: the registered files,
// their imports, messages and the fields that are easy to get wrong.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::FileDescriptorProto;

// Checks the descriptors that the generated protobuf code registers in this process against tables
// written out by hand. The tests look files, messages and fields up by name in the generated pool
// and compare them with FileTable, FieldTable or lists inside the test. Checks on the schema as a
// whole instead walk the messages of the files named in SchemaFiles. A new schema file therefore
// belongs both here and in FileTable: the walks see nothing of a file that this list leaves out.
// The pool is only read, so the tests do not depend on each other's order.
const std::vector<std::string> SchemaFiles = {"DataStructs.proto", "Emitters.proto", "SceneNodes.proto", "Materials.proto", "lights.proto",
	"RenderInfo.proto", "AnimationsAndSceneStates.proto", "VRData.proto", "Section.proto", "Document.proto", "Test.proto"};

// Gives null when no generated code linked into the program registered a file of exactly this
// name; case counts, as in lights.proto. The pool owns the descriptor.
const FileDescriptor* SchemaFile(const std::string& Name)
{
	return DescriptorPool::generated_pool()->FindFileByName(Name);
}

// One row of expectations for a schema file. Adding a message to a file changes Messages,
// AllMessages and, where it is given, SerializedSize.
struct FFileFacts
{
	std::string Name;
	std::string Package;
	std::vector<std::string> Imports;
	std::vector<std::string> Messages; // top level, in declaration order
	// Protobuf turns each map field into a nested entry message. SceneNodes.proto declares 23
	// messages and has two map fields, which gives 25.
	int AllMessages; // with nested map entries
	// Catches changes that the other columns miss, such as a new or renamed field, as long as they
	// alter the encoded size.
	int SerializedSize; // of the FileDescriptorProto; 0 where not fixed
};

// Imports and messages are compared as vectors, so their order matters:
// AnimationsAndSceneStates.proto imports lights.proto before SceneNodes.proto, and the row must
// list them that way.
const std::vector<FFileFacts> FileTable = {
	{"DataStructs.proto", "QuarelProtoBuf", {}, {"Vertex3D", "Normal", "Polygon", "UV", "Color", "Matrix", "Pair", "Triplet"}, 8, 0},
	{"Emitters.proto", "QuarelProtoBuf", {"DataStructs.proto"}, {"EmitterFire", "EmitterSmoke", "NodeEmitter"}, 3, 383},
	{"SceneNodes.proto", "QuarelProtoBuf", {"DataStructs.proto", "Emitters.proto"},
		{"BasicCamera", "BasicActionPlayAnimation", "BasicActionStopAnimation", "BasicActionSound", "BasicActionPlaySequence",
			"BasicActionSceneState", "BasicActionMessageBox", "BasicActionURL", "BasicActionMultiAction", "BasicAction", "Action", "LightBakeData",
			"Transform", "Node3DObject", "UVTable", "Vector3DTable", "PolyTable", "Node3DObjectPacked", "NodeLight", "NodePolyLineObject",
			"NodeClippingPlane", "NodeVRCamera", "SceneNode"},
		25, 2987},
	{"Materials.proto", "QuarelProtoBuf", {"DataStructs.proto"},
		{"Texture", "TextureCube", "TextureData", "GeneralMaterial", "MetalMaterial", "PlasticMaterial", "MatteMaterial", "MetallicPaintMaterial",
			"ShinyMetalMaterial", "MirrorMaterial", "RoughDielectricMaterial", "ThinDielectricMaterial", "ThinSSSMaterial", "EmitterMaterial",
			"VelvetMaterial", "WaterMaterial", "MaterialData", "Material"},
		18, 0},
	{"lights.proto", "QuarelProtoBuf", {"DataStructs.proto"},
		{"SunLight", "SpotLight", "IESLight", "PointLight", "DirectionalLight", "AreaLight", "BasicLight", "Light"}, 8, 0},
	{"RenderInfo.proto", "QuarelProtoBuf", {"DataStructs.proto", "Materials.proto"},
		{"FiltredCubeMap", "ZelvinRenderInfo", "VRRenderInfo", "RenderInfo"}, 4, 0},
	{"AnimationsAndSceneStates.proto", "QuarelProtoBuf",
		{"DataStructs.proto", "lights.proto", "SceneNodes.proto", "Materials.proto", "RenderInfo.proto"},
		{"KeyFrameDataTransformRoundTable", "KeyFrameDataVertices", "KeyFrameDataTransform", "KeyFrameDataMaterial", "KeyFrameDataLight",
			"KeyFrameDataHideShow", "KeyFrameData", "MapIntToKeyFrameData", "SceneStateGroup", "SceneState", "KeyFrameManager", "SequencesContainer",
			"SceneStatesContainer", "AnimationSection"},
		17, 0},
	{"VRData.proto", "QuarelProtoBuf", {"DataStructs.proto"},
		{"DockingInfo", "DisassemblyStep", "DisassemblyProcess", "ListDiagramLevel2Data", "ListDiagramLevel1Data", "ListDiagram",
			"ListDiagramGuidPair", "ListsDiagramContainer", "VRSection"},
		9, 901},
	{"Section.proto", "QuarelProtoBuf",
		{"SceneNodes.proto", "Materials.proto", "DataStructs.proto", "lights.proto", "RenderInfo.proto", "AnimationsAndSceneStates.proto",
			"VRData.proto"},
		{"SceneGraph", "Section"}, 2, 0},
	{"Document.proto", "QuarelProtoBuf", {"Section.proto"}, {"Document"}, 1, 0},
	{"Test.proto", "", {}, {"Test"}, 1, 0},
};

// Counts the message itself and, by recursion, the types nested in it at any depth.
// MapIntToKeyFrameData has one map field and so counts as 2: itself and MapEntry.
int CountMessages(const Descriptor* Message)
{
	int Count = 1;
	for (int i = 0; i < Message->nested_type_count(); ++i) Count += CountMessages(Message->nested_type(i));
	return Count;
}

// Calls Visit for every field of every message of the schema, map entries included.
void ForEachSchemaField(const std::function<void(const FieldDescriptor*)>& Visit)
{
	// A lambda has no name of its own to call, hence the std::function captured by reference. The
	// walk follows nesting and not field types, so it visits each message once and ends even where
	// types refer to each other in a circle.
	std::function<void(const Descriptor*)> Walk = [&](const Descriptor* Message) {
		for (int i = 0; i < Message->field_count(); ++i) Visit(Message->field(i));
		for (int i = 0; i < Message->nested_type_count(); ++i) Walk(Message->nested_type(i));
	};
	for (const std::string& Name : SchemaFiles)
	{
		const FileDescriptor* File = SchemaFile(Name);
		for (int i = 0; i < File->message_type_count(); ++i) Walk(File->message_type(i));
	}
}

TEST(SchemaDescriptor, EveryFileIsRegisteredAsDeclared)
{
	for (const FFileFacts& Facts : FileTable)
	{
		SCOPED_TRACE(Facts.Name);
		const FileDescriptor* File = SchemaFile(Facts.Name);
		// Stops the whole test, not just this row, because the lines below use File; rows after a
		// missing file go unchecked.
		ASSERT_NE(File, nullptr);
		EXPECT_EQ(File->syntax(), FileDescriptor::SYNTAX_PROTO3);
		EXPECT_EQ(File->package(), Facts.Package);

		std::vector<std::string> Imports;
		for (int i = 0; i < File->dependency_count(); ++i) Imports.push_back(File->dependency(i)->name());
		EXPECT_EQ(Imports, Facts.Imports);

		std::vector<std::string> Messages;
		int AllMessages = 0;
		for (int i = 0; i < File->message_type_count(); ++i)
		{
			Messages.push_back(File->message_type(i)->name());
			AllMessages += CountMessages(File->message_type(i));
		}
		EXPECT_EQ(Messages, Facts.Messages);
		EXPECT_EQ(AllMessages, Facts.AllMessages);

		FileDescriptorProto Proto;
		File->CopyTo(&Proto);
		EXPECT_FALSE(Proto.has_options());
		// Counts enums at file level. TriggerMode is nested in BasicActionMultiAction and so does
		// not show up here.
		EXPECT_EQ(Proto.enum_type_size(), 0);
		EXPECT_EQ(Proto.service_size(), 0);
		EXPECT_EQ(Proto.extension_size(), 0);
		if (Facts.SerializedSize != 0)
		{
			EXPECT_EQ(static_cast<int>(Proto.ByteSizeLong()), Facts.SerializedSize);
		}
	}
}

// Expectations for one field, found by its full name. Number and type decide how the field is
// written in a file, so a mismatch can mean that existing files would be read differently.
struct FFieldFacts
{
	std::string FullName;
	int Number;
	FieldDescriptor::Type Type;
	bool bRepeated;
	std::string Oneof; // empty: not in a oneof
	std::string MessageType; // full name of a message or enum type
};

// Misspellings, mixed case, numbers out of declaration order and the oneofs.
const std::vector<FFieldFacts> FieldTable = {
	{"QuarelProtoBuf.Document.DocumentName", 3, FieldDescriptor::TYPE_STRING, false, "", ""},
	{"QuarelProtoBuf.Document.Sections", 4, FieldDescriptor::TYPE_MESSAGE, true, "", "QuarelProtoBuf.Section"},
	{"QuarelProtoBuf.Section.Scenegraph", 2, FieldDescriptor::TYPE_MESSAGE, false, "SectionData", "QuarelProtoBuf.SceneGraph"},
	{"QuarelProtoBuf.Section.SceneRenderInfo", 3, FieldDescriptor::TYPE_MESSAGE, false, "SectionData", "QuarelProtoBuf.RenderInfo"},
	{"QuarelProtoBuf.Section.Animation", 4, FieldDescriptor::TYPE_MESSAGE, false, "SectionData", "QuarelProtoBuf.AnimationSection"},
	{"QuarelProtoBuf.Section.VRData", 5, FieldDescriptor::TYPE_MESSAGE, false, "SectionData", "QuarelProtoBuf.VRSection"},
	{"QuarelProtoBuf.SceneGraph.startingPosition", 20, FieldDescriptor::TYPE_MESSAGE, false, "", "QuarelProtoBuf.Vertex3D"},
	{"QuarelProtoBuf.SceneGraph.NavigationMode", 24, FieldDescriptor::TYPE_INT32, false, "", ""},
	{"QuarelProtoBuf.SceneNode.Visibile", 5, FieldDescriptor::TYPE_BOOL, false, "", ""},
	{"QuarelProtoBuf.SceneNode.nodeEmitter", 15, FieldDescriptor::TYPE_MESSAGE, false, "SubType", "QuarelProtoBuf.NodeEmitter"},
	{"QuarelProtoBuf.SceneNode.nodeVRCam", 17, FieldDescriptor::TYPE_MESSAGE, false, "SubType", "QuarelProtoBuf.NodeVRCamera"},
	{"QuarelProtoBuf.PolyTable.Polys", 2, FieldDescriptor::TYPE_UINT32, true, "", ""},
	{"QuarelProtoBuf.UVTable.UVs", 2, FieldDescriptor::TYPE_DOUBLE, true, "", ""},
	{"QuarelProtoBuf.BasicAction.stop", 8, FieldDescriptor::TYPE_MESSAGE, false, "subtype", "QuarelProtoBuf.BasicActionStopAnimation"},
	{"QuarelProtoBuf.BasicActionMultiAction.actions", 1, FieldDescriptor::TYPE_MESSAGE, true, "", "QuarelProtoBuf.Action"},
	{"QuarelProtoBuf.BasicActionMultiAction.triggermode", 2, FieldDescriptor::TYPE_ENUM, false, "",
		"QuarelProtoBuf.BasicActionMultiAction.TriggerMode"},
	{"QuarelProtoBuf.BasicActionSceneState.index", 2, FieldDescriptor::TYPE_UINT32, false, "", ""},
	{"QuarelProtoBuf.NodeEmitter.Fire", 3, FieldDescriptor::TYPE_MESSAGE, false, "SpecializedEmitter", "QuarelProtoBuf.EmitterFire"},
	{"QuarelProtoBuf.MaterialData.Water", 15, FieldDescriptor::TYPE_MESSAGE, false, "SpecializedMaterial", "QuarelProtoBuf.WaterMaterial"},
	{"QuarelProtoBuf.WaterMaterial.color", 1, FieldDescriptor::TYPE_MESSAGE, false, "", "QuarelProtoBuf.Color"},
	{"QuarelProtoBuf.ThinSSSMaterial.ReflectionCoeffecient", 3, FieldDescriptor::TYPE_DOUBLE, false, "", ""},
	{"QuarelProtoBuf.Light.basiclight", 20, FieldDescriptor::TYPE_MESSAGE, false, "", "QuarelProtoBuf.BasicLight"},
	{"QuarelProtoBuf.BasicLight.NoShadowCasting", 12, FieldDescriptor::TYPE_BOOL, false, "", ""},
	{"QuarelProtoBuf.BasicLight.arealight", 11, FieldDescriptor::TYPE_MESSAGE, false, "SpecializedLight", "QuarelProtoBuf.AreaLight"},
	{"QuarelProtoBuf.ZelvinRenderInfo.BackgroundType", 2, FieldDescriptor::TYPE_UINT32, false, "", ""},
	{"QuarelProtoBuf.VRRenderInfo.PrefilteredCubeMap", 8, FieldDescriptor::TYPE_MESSAGE, false, "", "QuarelProtoBuf.FiltredCubeMap"},
	{"QuarelProtoBuf.RenderInfo.ZelvinInfo", 20, FieldDescriptor::TYPE_MESSAGE, false, "SpecializedRenderInfo", "QuarelProtoBuf.ZelvinRenderInfo"},
	{"QuarelProtoBuf.KeyFrameDataTransform.RoundTable", 21, FieldDescriptor::TYPE_MESSAGE, false, "SubType",
		"QuarelProtoBuf.KeyFrameDataTransformRoundTable"},
	{"QuarelProtoBuf.KeyFrameData.Transform", 24, FieldDescriptor::TYPE_MESSAGE, false, "Subtype", "QuarelProtoBuf.KeyFrameDataTransform"},
	{"QuarelProtoBuf.KeyFrameManager.sceneState", 6, FieldDescriptor::TYPE_MESSAGE, false, "SubType", "QuarelProtoBuf.SceneState"},
	{"QuarelProtoBuf.KeyFrameManager.SequenceGuid", 7, FieldDescriptor::TYPE_STRING, false, "SubType", ""},
	{"QuarelProtoBuf.SceneState.consideredRoots", 13, FieldDescriptor::TYPE_STRING, true, "", ""},
	{"QuarelProtoBuf.SceneState.camera", 15, FieldDescriptor::TYPE_MESSAGE, false, "", "QuarelProtoBuf.BasicCamera"},
	{"QuarelProtoBuf.DisassemblyProcess.stepsInThisProcess", 1, FieldDescriptor::TYPE_MESSAGE, true, "", "QuarelProtoBuf.DisassemblyStep"},
	{"QuarelProtoBuf.DisassemblyStep.previosstepguid", 2, FieldDescriptor::TYPE_STRING, false, "", ""},
	{"Test.MyTest", 1, FieldDescriptor::TYPE_INT32, false, "", ""},
};

TEST(SchemaDescriptor, FieldsHaveTheirNamesNumbersAndTypes)
{
	for (const FFieldFacts& Facts : FieldTable)
	{
		SCOPED_TRACE(Facts.FullName);
		// The lookup is case-sensitive, so a row must carry the schema's own spelling, as in
		// Visibile or previosstepguid; the usual spelling would give null.
		const FieldDescriptor* Field = DescriptorPool::generated_pool()->FindFieldByName(Facts.FullName);
		ASSERT_NE(Field, nullptr);
		EXPECT_EQ(Field->number(), Facts.Number);
		// Tells apart types that look alike on the wire: int32 and uint32 are both varints.
		EXPECT_EQ(Field->type(), Facts.Type);
		EXPECT_EQ(Field->is_repeated(), Facts.bRepeated);
		// containing_oneof is null for a field outside a oneof, which becomes the empty string of
		// the table. Oneof names are compared with their case: SubType in SceneNode, subtype in
		// BasicAction and Subtype in KeyFrameData are all different.
		EXPECT_EQ(Field->containing_oneof() ? Field->containing_oneof()->name() : "", Facts.Oneof);
		// Tries the message type, then the enum type, then falls back to empty.
		// BasicActionMultiAction.triggermode takes the second way and Document.DocumentName the
		// third.
		std::string TypeName = Field->message_type() ? Field->message_type()->full_name() : Field->enum_type() ? Field->enum_type()->full_name() : "";
		EXPECT_EQ(TypeName, Facts.MessageType);
	}
}

// Where declaration order and number order differ, the descriptor keeps the
// declaration order.
TEST(SchemaDescriptor, FieldsStandInDeclarationOrder)
{
	// Each list names every field number of its message, so it also pins the number of fields. In
	// BasicLight, 12 stands between 6 and 7 because that field is declared there.
	const std::vector<std::pair<std::string, std::vector<int>>> Orders = {
		{"QuarelProtoBuf.SceneNode", {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 10, 11, 12, 15, 16, 17}},
		{"QuarelProtoBuf.BasicLight", {2, 3, 4, 5, 6, 12, 7, 8, 9, 10, 11}},
		{"QuarelProtoBuf.Light", {1, 20, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
		{"QuarelProtoBuf.SceneGraph", {1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 23, 24}},
		{"QuarelProtoBuf.SceneState", {1, 2, 3, 4, 5, 14, 6, 7, 8, 9, 10, 12, 13, 15}},
		{"QuarelProtoBuf.KeyFrameManager", {1, 2, 3, 4, 5, 8, 6, 7}},
		{"QuarelProtoBuf.NodePolyLineObject", {2, 3, 4}},
		{"QuarelProtoBuf.RenderInfo", {1, 2, 19, 20}},
	};
	for (const auto& [Name, Numbers] : Orders)
	{
		SCOPED_TRACE(Name);
		const Descriptor* Message = DescriptorPool::generated_pool()->FindMessageTypeByName(Name);
		ASSERT_NE(Message, nullptr);
		std::vector<int> Actual;
		// field(i) counts in declaration order, not by number; sorting here would hide the very
		// thing under test.
		for (int i = 0; i < Message->field_count(); ++i) Actual.push_back(Message->field(i)->number());
		EXPECT_EQ(Actual, Numbers);
	}
}

TEST(SchemaDescriptor, OnlyTheDeclaredMapsAndOneNestedEnumExist)
{
	std::set<std::string> Maps;
	std::set<std::string> Enums;
	int ColorFields = 0;
	ForEachSchemaField([&](const FieldDescriptor* Field) {
		if (Field->is_map())
		{
			// The owner's full name keeps fields of the same name apart: TextureCoordinateTables
			// occurs in both Node3DObject and Node3DObjectPacked, with entry types that are also
			// named alike.
			Maps.insert(Field->full_name() + " " + Field->message_type()->name());
			EXPECT_TRUE(Field->message_type()->options().map_entry());
		}
		if (Field->enum_type()) Enums.insert(Field->enum_type()->full_name());
		if (Field->message_type() && Field->message_type()->full_name() == "QuarelProtoBuf.Color") ++ColorFields;
	});
	// Entry names follow from the field names: Map gives MapEntry, IDsTimeLines gives
	// IDsTimeLinesEntry. The whole set is compared, so a new map field has to be added here.
	EXPECT_EQ(Maps,
		(std::set<std::string>{"QuarelProtoBuf.Node3DObject.TextureCoordinateTables TextureCoordinateTablesEntry",
			"QuarelProtoBuf.Node3DObjectPacked.TextureCoordinateTables TextureCoordinateTablesEntry",
			"QuarelProtoBuf.MapIntToKeyFrameData.Map MapEntry", "QuarelProtoBuf.KeyFrameManager.IDsTimeLines IDsTimeLinesEntry",
			"QuarelProtoBuf.KeyFrameManager.OwnerIDsMap OwnerIDsMapEntry"}));
	EXPECT_EQ(Enums, std::set<std::string>{"QuarelProtoBuf.BasicActionMultiAction.TriggerMode"});
	// Counts fields, not messages: one with two Color fields adds 2, and a repeated field adds 1.
	// A new Color field in the schema means raising this number.
	EXPECT_EQ(ColorFields, 32);

	const auto* Mode = DescriptorPool::generated_pool()->FindEnumTypeByName("QuarelProtoBuf.BasicActionMultiAction.TriggerMode");
	ASSERT_NE(Mode, nullptr);
	ASSERT_EQ(Mode->value_count(), 5);
	const char* Names[] = {"ZERO", "RUNALL", "SWING", "LOOP", "RAND"};
	// Position and number coincide in this enum, so the index serves for both: RUNALL is 1 and
	// RAND is 4.
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_EQ(Mode->value(i)->name(), Names[i]);
		EXPECT_EQ(Mode->value(i)->number(), i);
	}

	const auto* KeyFrames = DescriptorPool::generated_pool()->FindMessageTypeByName("QuarelProtoBuf.MapIntToKeyFrameData");
	const Descriptor* Entry = KeyFrames->FindFieldByName("Map")->message_type();
	// A map entry has its key as field 1 and its value as field 2, so these two checks pin Map as
	// a map from int32 to KeyFrameData.
	EXPECT_EQ(Entry->FindFieldByNumber(1)->type(), FieldDescriptor::TYPE_INT32);
	EXPECT_EQ(Entry->FindFieldByNumber(2)->message_type()->full_name(), "QuarelProtoBuf.KeyFrameData");
}

// Every message but these is reachable from a Document.
TEST(SchemaDescriptor, DocumentReachesAllButTheStandAloneMessages)
{
	std::set<std::string> Reached;
	// Follows field types, unlike Collect below, which follows nesting. Map entries are reached as
	// well, since a map field's message type is its entry.
	std::function<void(const Descriptor*)> Reach = [&](const Descriptor* Message) {
		// Marking a message before going into its fields is what ends the recursion: Action holds
		// BasicAction, which holds BasicActionMultiAction, which holds Action again.
		if (!Reached.insert(Message->full_name()).second) return;
		for (int i = 0; i < Message->field_count(); ++i)
			if (Message->field(i)->message_type()) Reach(Message->field(i)->message_type());
	};
	// Has to run before Collect, which takes whatever is not yet in Reached as unreached.
	Reach(DescriptorPool::generated_pool()->FindMessageTypeByName("QuarelProtoBuf.Document"));

	std::set<std::string> Unreached;
	std::function<void(const Descriptor*)> Collect = [&](const Descriptor* Message) {
		if (!Reached.count(Message->full_name())) Unreached.insert(Message->full_name());
		for (int i = 0; i < Message->nested_type_count(); ++i) Collect(Message->nested_type(i));
	};
	for (const std::string& Name : SchemaFiles)
	{
		const FileDescriptor* File = SchemaFile(Name);
		for (int i = 0; i < File->message_type_count(); ++i) Collect(File->message_type(i));
	}
	// Works both ways: a message that becomes part of a Document must leave this list, and a new
	// one that nothing uses must join it. Test has no package prefix, as Test.proto declares none.
	EXPECT_EQ(Unreached,
		(std::set<std::string>{"Test", "QuarelProtoBuf.Pair", "QuarelProtoBuf.Polygon", "QuarelProtoBuf.NodePolyLineObject",
			"QuarelProtoBuf.KeyFrameDataVertices", "QuarelProtoBuf.ListDiagramLevel2Data", "QuarelProtoBuf.ListDiagramLevel1Data",
			"QuarelProtoBuf.ListDiagram", "QuarelProtoBuf.ListDiagramGuidPair", "QuarelProtoBuf.ListsDiagramContainer"}));
}

} // namespace
