// Geometry tables and the mesh section of a packed 3D object.

#include "QuarelProtobufReader.h"

#include "Quarel3DObjectNode.h"
#include "QuarelBakeBasicMaterial.h"
#include "QuarelData.h"
#include "QuarelGeometry.h"
#include "QuarelMaterial.h"
#include "QuarelMeshComponent.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelTables.h"
#include "QuarelViewerGameState.h"
#include "SceneNodes.pb.h"
#include "Textures/Texture2D.h"

#include <vector>

using namespace QuarelReaderConversions;

namespace
{
// The shared object registered under Guid as the table type T, or empty.
// Tables are IQuarelObject's only subclasses of their kind: the registry's
// entry type tells which one a GUID holds.
template <typename T>
TSharedPtr<T> FindSharedAt(UQuarelData* Database, int32 Record, EQuarelEntityType::Type Type)
{
	FQuarelEntity* Entity = Database->GetQuarelEntityAt(Record);
	if (!Entity || Entity->IsUObject() || Entity->GetEntityType() != Type) return nullptr;
	return StaticCastSharedPtr<T>(Entity->GetQuarelObject());
}

// Fills the table at Record once: Fill(Table) sets its elements, then its
// buffer is started. False when there was nothing to fill.
template <typename T, typename FillType>
bool FillTableOnce(UQuarelData* Database, std::vector<bool>& FilledTables, int32 Record, EQuarelEntityType::Type Type, FillType Fill)
{
	if (Record < 0) return false;
	if (static_cast<size_t>(Record) < FilledTables.size() && FilledTables[Record]) return false;
	TSharedPtr<T> Table = FindSharedAt<T>(Database, Record, Type);
	if (!Table) return false;
	Fill(*Table);
	Table->InitBuffer();
	if (static_cast<size_t>(Record) >= FilledTables.size()) FilledTables.resize(Record + 1, false);
	FilledTables[Record] = true;
	return true;
}
}

void QuarelProtobufReader::processVerticesTable(const QuarelProtoBuf::Vector3DTable& Message)
{
	processVerticesTable(Message, RecordOfFileGuid(Message.guid()));
}

void QuarelProtobufReader::processNormalsTable(const QuarelProtoBuf::Vector3DTable& Message)
{
	processNormalsTable(Message, RecordOfFileGuid(Message.guid()));
}

void QuarelProtobufReader::processUVTable(const QuarelProtoBuf::UVTable& Message)
{
	processUVTable(Message, RecordOfFileGuid(Message.guid()));
}

void QuarelProtobufReader::processPolygonTable(const QuarelProtoBuf::PolyTable& Message)
{
	processPolygonTable(Message, RecordOfFileGuid(Message.guid()));
}

bool QuarelProtobufReader::VerticesFitWorld(const FQuarelVertexTable& Table) const
{
	return !Table.bHasValueNotFinite && QuarelReaderConversions::FitsWorld(Table.LargestMagnitude, 100.0 * GameState->WorldScaleFactor);
}

bool QuarelProtobufReader::PlacedFitsWorld(const AQuarelTransformNode& Actor, double Reach)
{
	const USceneComponent* Root = Actor.GetRootComponent();
	return !Root || QuarelReaderConversions::PlacedFitsWorld(Root->GetComponentTransform().ToMatrixWithScale(), Reach);
}

void QuarelProtobufReader::processVerticesTable(const QuarelProtoBuf::Vector3DTable& Message, int32 Record)
{
	FQuarelVertexTable* Filled = nullptr;
	const bool bFilled =
		FillTableOnce<FQuarelVertexTable>(GetDatabase(), FilledTables, Record, EQuarelEntityType::VertexTableEntity, [&](FQuarelVertexTable& Table) {
			Table.FillFromFileValues(Message.vectors().data(), Message.vectors_size());
			Filled = &Table;
		});
	if (!bFilled) return;
	if (!VerticesFitWorld(*Filled)) CountLeftOut(EQuarelLeftOut::ValueVertices);
	// The tangents of every packed object drawn with these positions.
	TSharedPtr<FQuarelNormalTable> Tangents = MakeShared<FQuarelNormalTable>();
	Tangents->FillZero(Filled->Elements.Num());
	Tangents->InitBuffer();
	if (static_cast<size_t>(Record) >= ZeroNormalTables.size()) ZeroNormalTables.resize(Record + 1);
	ZeroNormalTables[Record] = std::move(Tangents);
}

void QuarelProtobufReader::processNormalsTable(const QuarelProtoBuf::Vector3DTable& Message, int32 Record)
{
	bool bNotFinite = false;
	FillTableOnce<FQuarelNormalTable>(GetDatabase(), FilledTables, Record, EQuarelEntityType::NormalTableEntity, [&](FQuarelNormalTable& Table) {
		Table.FillFromFileValues(Message.vectors().data(), Message.vectors_size());
		bNotFinite = Table.bHasValueNotFinite;
	});
	if (bNotFinite) CountLeftOut(EQuarelLeftOut::ValueNormals, TEXT("normals ") + ToFString(Message.guid()));
}

void QuarelProtobufReader::processUVTable(const QuarelProtoBuf::UVTable& Message, int32 Record)
{
	bool bNotFinite = false;
	FillTableOnce<FQuarelUVTable>(GetDatabase(), FilledTables, Record, EQuarelEntityType::UVTableEntity, [&](FQuarelUVTable& Table) {
		Table.FillFromFileValues(Message.uvs().data(), Message.uvs_size());
		bNotFinite = Table.bHasValueNotFinite;
	});
	if (bNotFinite) CountLeftOut(EQuarelLeftOut::ValueTextureCoordinates, TEXT("texture coordinates ") + ToFString(Message.guid()));
}

void QuarelProtobufReader::processPolygonTable(const QuarelProtoBuf::PolyTable& Message, int32 Record)
{
	FillTableOnce<FQuarelIndexTable>(GetDatabase(), FilledTables, Record, EQuarelEntityType::IndexTableEntity,
		[&](FQuarelIndexTable& Table) { Table.FillFromFileValues(Message.polys().data(), Message.polys_size()); });
}

void QuarelProtobufReader::processNode3DObjectPacked(const QuarelProtoBuf::SceneNode& Node, AQuarel3DObjectNode* Actor)
{
	UQuarelData* Database = GetDatabase();
	// A "ground" node anywhere limits gaze teleporting to ground targets.
	FString Ground;
	if (Actor->HasAnyValues() && Actor->GetValue(Ground, TEXT("ground"), FString())) GameState->bNoGroundNode = false;

	const QuarelProtoBuf::Node3DObjectPacked& Packed = Node.node3dobjectpacked();
	const auto& Channels = Packed.texturecoordinatetables();
	// Without its diffuse channel the object has no texture coordinates to
	// draw with: it stays an empty node.
	const auto Diffuse = Channels.find("Diffuse");
	if (Diffuse == Channels.end())
	{
		CountLeftOut(EQuarelLeftOut::MeshWithoutDiffuseChannel);
		return;
	}

	// The tables' records first, one look-up after the other, so that their
	// memory is fetched together.
	const auto Bake = Channels.find("Bake");
	const int32 VerticesRecord = RecordOfFileGuid(Packed.verticestable(), EListedReference::Vertices);
	const int32 NormalsRecord = RecordOfFileGuid(Packed.normalstable(), EListedReference::Normals);
	const int32 DiffuseRecord = RecordOfFileGuid(Diffuse->second, EListedReference::DiffuseUVs);
	const int32 BakeRecord = Bake != Channels.end() ? RecordOfFileGuid(Bake->second, EListedReference::BakeUVs) : INDEX_NONE;
	const int32 IndexRecord = RecordOfFileGuid(Packed.polygonstable(), EListedReference::Indices);

	TSharedPtr<FQuarelGeometry> Geometry = MakeShared<FQuarelGeometry>();
	Geometry->VertexTable = FindSharedAt<FQuarelVertexTable>(Database, VerticesRecord, EQuarelEntityType::VertexTableEntity);
	// Counted with the table: no query, bound or view could take the mesh, so the node stays without one.
	if (Geometry->VertexTable && !VerticesFitWorld(*Geometry->VertexTable)) return;
	// The same once placed: a table within the bound may pass it under its
	// node's scale, or its node's translations may add up past it.
	if (Geometry->VertexTable && !PlacedFitsWorld(*Actor, Geometry->VertexTable->LargestMagnitude))
	{
		CountLeftOut(EQuarelLeftOut::ValueVertices, TEXT("vertices of node ") + ToFString(Node.guid()) + TEXT(" as placed"));
		return;
	}
	if (VerticesRecord >= 0 && static_cast<size_t>(VerticesRecord) < ZeroNormalTables.size())
	{
		Geometry->TangentTable = ZeroNormalTables[VerticesRecord];
	}
	Geometry->NormalTable = FindSharedAt<FQuarelNormalTable>(Database, NormalsRecord, EQuarelEntityType::NormalTableEntity);

	// Missing UV tables leave their channel out; the factory binds what there is.
	bool bBakeCandidate = false;
	bool bTableMissing = !Geometry->VertexTable || !Geometry->NormalTable;
	if (TSharedPtr<FQuarelUVTable> UVs = FindSharedAt<FQuarelUVTable>(Database, DiffuseRecord, EQuarelEntityType::UVTableEntity))
	{
		Geometry->UVTables.Add(UVs);
	}
	if (Bake != Channels.end())
	{
		if (TSharedPtr<FQuarelUVTable> UVs = FindSharedAt<FQuarelUVTable>(Database, BakeRecord, EQuarelEntityType::UVTableEntity))
		{
			Geometry->UVTables.Add(UVs);
		}
		bBakeCandidate = Packed.has_lightbake();
	}
	Geometry->IndexTable = FindSharedAt<FQuarelIndexTable>(Database, IndexRecord, EQuarelEntityType::IndexTableEntity);

	if (!Geometry->IndexTable) bTableMissing = true;
	if (bTableMissing)
		CountLeftOut(EQuarelLeftOut::MeshMissingTable);
	else if (!Geometry->IsValidGeometry())
		CountLeftOut(EQuarelLeftOut::MeshBadIndex);

	if (Geometry->VertexTable) Geometry->Bounds = Geometry->VertexTable->Bounds;
	Geometry->InitVertexFactory();
	Actor->SetGeometry(0, Geometry, true);

	// A GUID that is empty in engine text (it ends at a NUL) names no material.
	if (Packed.materialguid().c_str()[0] != '\0')
	{
		TSharedPtr<FQuarelMaterial> Material =
			FindSharedAt<FQuarelMaterial>(Database, RecordOfFileGuid(Packed.materialguid()), EQuarelEntityType::MaterialEntity);
		UQuarelBasicMaterial* Instance = Material ? Material->GetBasicMaterial() : nullptr;
		if (bBakeCandidate && GameState->bUseLightMapForOptimization && Instance)
		{
			UQuarelBakeBasicMaterial* Copy = UQuarelBakeBasicMaterial::Create(Instance, Actor);
			if (Copy)
			{
				Copy->SetLightMap(LoadTexture(ToFString(Packed.lightbake().lightmap()), false, false));
				Actor->SetBasicMaterial(0, Copy);
				Copy->AttachTo(Material);
				if (UQuarelMeshComponent* Mesh = Actor->GetMeshComponent()) Mesh->SetCastShadow(false);
			}
		}
		else if (Material)
		{
			Actor->SetMaterial(0, Material);
		}
		if (!Material)
			CountLeftOut(
				EQuarelLeftOut::ReferenceMaterial, TEXT("material ") + ToFString(Packed.materialguid()) + TEXT(" of node ") + ToFString(Node.guid()));
	}
}
