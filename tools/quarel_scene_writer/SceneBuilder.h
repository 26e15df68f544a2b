#pragma once
// Builder helpers for scene files: small functions that add sections,
// geometry tables, materials, lights and nodes to a QuarelProtoBuf::Document
// with the scene file's own conventions (Z up, mirrored X, column-vector
// matrices with the translation in m03, m13, m23). The sample scenes, the
// reader's tests and the load benchmark build their files with them.

#include "Document.pb.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quarel_scene_writer {

using QuarelProtoBuf::Document;

// Row-major 4 by 4 matrix in scene-file order: element [4 * r + c] is mRC.
using Matrix4 = std::array<double, 16>;

Matrix4 identity();
Matrix4 translation(double x, double y, double z);
Matrix4 scaling(double x, double y, double z);
// Rotation about the Z axis by degrees, counter-clockwise seen from +Z.
Matrix4 rotationZ(double degrees);
// a * b (apply b first to a column vector).
Matrix4 multiply(const Matrix4& a, const Matrix4& b);

void setMatrix(QuarelProtoBuf::Matrix* out, const Matrix4& m);
void setColor(QuarelProtoBuf::Color* out, double r, double g, double b, double a = 1.0);
void setVertex(QuarelProtoBuf::Vertex3D* out, double x, double y, double z);

// Sections, appended in call order: the reader handles them in file order.
QuarelProtoBuf::SceneGraph* addSceneGraph(Document& doc);
QuarelProtoBuf::RenderInfo* addRenderInfo(Document& doc);
QuarelProtoBuf::AnimationSection* addAnimation(Document& doc);
QuarelProtoBuf::VRSection* addAssembly(Document& doc);

// Raw geometry of one mesh: per-vertex positions, normals and texture
// coordinates, and a triangle list.
struct Mesh {
  std::vector<double> positions; // x, y, z per vertex
  std::vector<double> normals;   // x, y, z per vertex
  std::vector<double> uvs;       // u, v per vertex
  std::vector<uint32_t> indices; // three per triangle
};

// An axis-aligned box centred on the origin: 24 vertices, 12 triangles.
Mesh boxMesh(double sizeX, double sizeY, double sizeZ);
// A flat grid of quads in the z = 0 plane, quadsX by quadsY cells of the
// given cell size; 2 * quadsX * quadsY triangles.
Mesh gridMesh(int quadsX, int quadsY, double cellSize);

// The GUIDs of a mesh's four tables in the scene graph.
struct MeshTables {
  std::string vertices, normals, uvs, polygons;
};

// Adds the mesh's tables under prefix + "-v", "-n", "-uv" and "-p".
MeshTables addMeshTables(QuarelProtoBuf::SceneGraph& graph, const std::string& prefix, const Mesh& mesh);

QuarelProtoBuf::Transform* addTransform(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, const Matrix4& m);

// A general material: diffuse colour and alpha, white specular.
QuarelProtoBuf::Material* addGeneralMaterial(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                             const std::string& name, double r, double g, double b, double alpha = 1.0);

// Lights. Power is the scene file's LightPower.
QuarelProtoBuf::Light* addPointLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power);
QuarelProtoBuf::Light* addSpotLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power,
                                    double coneAngle, double blend);
QuarelProtoBuf::Light* addIESLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power,
                                   const std::string& iesFile);
QuarelProtoBuf::Light* addDirectionalLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power);

// Nodes. An empty parent is the root; an empty transform names none.
QuarelProtoBuf::SceneNode* addGroupNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                        const std::string& name, const std::string& parent,
                                        const std::string& transform);
QuarelProtoBuf::SceneNode* addMeshNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                       const std::string& name, const std::string& parent, const std::string& transform,
                                       const MeshTables& tables, const std::string& material);
QuarelProtoBuf::SceneNode* addLightNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                        const std::string& name, const std::string& parent,
                                        const std::string& transform, const std::string& light);

void addAttribute(QuarelProtoBuf::SceneNode& node, const std::string& group, const std::string& key,
                  const std::string& value);

// Key frames of a timeline, stored under the object's GUID and the frame.
QuarelProtoBuf::KeyFrameData* addKey(QuarelProtoBuf::KeyFrameManager& timeline, const std::string& object, int frame);
void addTransformKey(QuarelProtoBuf::KeyFrameManager& timeline, const std::string& object, int frame, const Matrix4& m,
                     double centreX = 0, double centreY = 0, double centreZ = 0);
void addHideKey(QuarelProtoBuf::KeyFrameManager& timeline, const std::string& object, int frame, bool hidden);

// A generated scene for load measurements: a root group with `groups`
// groups of `nodesPerGroup` meshes each; every mesh has its own tables (a
// strip of trianglesPerMesh / 2 quads) and one of eight shared materials;
// each node has its own transform.
Document largeScene(int groups, int nodesPerGroup, int trianglesPerMesh);

// Serializes the document to a file; false when the file cannot be written.
bool writeDocument(const Document& doc, const std::string& path);

} // namespace quarel_scene_writer
