#pragma once

// A document read list by list put back together, to compare with the
// whole parse of the same file.

#include "Document.pb.h"
#include "QuarelSceneLists.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <string>
#include <vector>

namespace ReassembledDocument
{

// Bytes that equal messages serialize to (maps in key order), NaNs and all.
inline std::string DeterministicBytes(const google::protobuf::MessageLite& Message)
{
	std::string Bytes;
	{
		google::protobuf::io::StringOutputStream Stream(&Bytes);
		google::protobuf::io::CodedOutputStream Out(&Stream);
		Out.SetSerializationDeterministic(true);
		Message.SerializeToCodedStream(&Out);
	}
	return Bytes;
}

template <typename MessageType>
bool ReadList(FQuarelSceneLists& Lists, const FQuarelGraphLists& Graph, EQuarelSceneList List, google::protobuf::RepeatedPtrField<MessageType>* Out)
{
	for (const FQuarelSceneListEntry& Entry : Graph.Of(List))
	{
		if (!Lists.ParseEntry(Entry, *Out->Add())) return false;
	}
	return true;
}

// Appends the lists a split left in the file to each graph of Rest: false
// when an entry no longer parses or a section without a graph has lists.
inline bool Reassemble(FQuarelSceneLists& Lists, QuarelProtoBuf::Document& Rest)
{
	for (int Index = 0; Index < Rest.sections_size(); ++Index)
	{
		const FQuarelGraphLists* Graph = Lists.OfSection(Index);
		if (!Graph) return false;
		if (!Rest.sections(Index).has_scenegraph())
		{
			// Only a graph section can have lists.
			for (const std::vector<FQuarelSceneListEntry>& List : Graph->Entries)
			{
				if (!List.empty()) return false;
			}
			continue;
		}
		QuarelProtoBuf::SceneGraph* Out = Rest.mutable_sections(Index)->mutable_scenegraph();
		if (!ReadList(Lists, *Graph, EQuarelSceneList::SceneNodes, Out->mutable_scenenodes()) ||
			!ReadList(Lists, *Graph, EQuarelSceneList::Transforms, Out->mutable_transforms()) ||
			!ReadList(Lists, *Graph, EQuarelSceneList::Vertices, Out->mutable_vertices()) ||
			!ReadList(Lists, *Graph, EQuarelSceneList::Normals, Out->mutable_normals()) ||
			!ReadList(Lists, *Graph, EQuarelSceneList::TextureCoordinates, Out->mutable_texturecoordinates()) ||
			!ReadList(Lists, *Graph, EQuarelSceneList::Polygons, Out->mutable_polygons()))
		{
			return false;
		}
	}
	return true;
}

} // namespace ReassembledDocument
