/*
 * Fills scene documents through short helpers over the generated protobuf classes and writes them
 * to disk. Matrices are stored row by row for use with column vectors; meshes are flat number
 * lists that addMeshTables copies into the graph. Tables, materials, transforms and lights are
 * stored under guids and nodes refer to them by those strings, with no check here that a guid is
 * unique or exists. The protobuf pointers that the helpers return point into the document, which
 * owns what they point to. largeScene combines the helpers into a scene of a chosen size.
 */
#include "SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace quarel_scene_writer {

Matrix4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The shift goes into the last column, elements 3, 7 and 11, so a point is multiplied as a column
// on the right.
Matrix4 translation(double x, double y, double z) {
  Matrix4 m = identity();
  m[3] = x;
  m[7] = y;
  m[11] = z;
  return m;
}

Matrix4 scaling(double x, double y, double z) {
  Matrix4 m = identity();
  m[0] = x;
  m[5] = y;
  m[10] = z;
  return m;
}

// Takes degrees. Positive angles turn counterclockwise seen from +Z: 90 takes (1, 0, 0) to (0, 1,
// 0).
Matrix4 rotationZ(double degrees) {
  const double a = degrees * M_PI / 180.0;
  Matrix4 m = identity();
  m[0] = std::cos(a);
  m[1] = -std::sin(a);
  m[4] = std::sin(a);
  m[5] = std::cos(a);
  return m;
}

// b acts first, then a. With a = translation(0, 1, 0) and b = rotationZ(90), the point (1, 0, 0)
// turns to (0, 1, 0) and moves to (0, 2, 0); the other order gives (-1, 1, 0).
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[4 * r + c] += a[4 * r + k] * b[4 * k + c];
  return out;
}

void setMatrix(QuarelProtoBuf::Matrix* out, const Matrix4& m) {
  out->set_m00(m[0]);
  out->set_m01(m[1]);
  out->set_m02(m[2]);
  out->set_m03(m[3]);
  out->set_m10(m[4]);
  out->set_m11(m[5]);
  out->set_m12(m[6]);
  out->set_m13(m[7]);
  out->set_m20(m[8]);
  out->set_m21(m[9]);
  out->set_m22(m[10]);
  out->set_m23(m[11]);
  out->set_m30(m[12]);
  out->set_m31(m[13]);
  out->set_m32(m[14]);
  out->set_m33(m[15]);
}

void setColor(QuarelProtoBuf::Color* out, double r, double g, double b, double a) {
  out->set_r(r);
  out->set_g(g);
  out->set_b(b);
  out->set_a(a);
}

void setVertex(QuarelProtoBuf::Vertex3D* out, double x, double y, double z) {
  out->set_x(x);
  out->set_y(y);
  out->set_z(z);
}

// These four helpers each append a section and call its mutable accessor, which creates the
// content of that kind. A second call adds a second section rather than returning the first.
QuarelProtoBuf::SceneGraph* addSceneGraph(Document& doc) { return doc.add_sections()->mutable_scenegraph(); }
QuarelProtoBuf::RenderInfo* addRenderInfo(Document& doc) { return doc.add_sections()->mutable_scenerenderinfo(); }
QuarelProtoBuf::AnimationSection* addAnimation(Document& doc) { return doc.add_sections()->mutable_animation(); }
QuarelProtoBuf::VRSection* addAssembly(Document& doc) { return doc.add_sections()->mutable_vrdata(); }

namespace {

// One face of a box: four corners from a centre, two edge vectors and the normal.
void addQuad(Mesh& mesh, const double centre[3], const double u[3], const double v[3], const double n[3]) {
  const uint32_t base = static_cast<uint32_t>(mesh.positions.size() / 3);
  // u and v are half edges, so factors of -1 and 1 reach the corners. The order is
  // counterclockwise seen from the side n points to, provided u x v points along n, which boxMesh
  // sees to.
  const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : corners) {
    for (int k = 0; k < 3; ++k) mesh.positions.push_back(centre[k] + c[0] * u[k] + c[1] * v[k]);
    mesh.normals.insert(mesh.normals.end(), n, n + 3);
    mesh.uvs.push_back((c[0] + 1) / 2);
    mesh.uvs.push_back((c[1] + 1) / 2);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

} // namespace

// Centred on the origin. Each face has four vertices of its own, 24 in all for 12 triangles,
// because faces that meet at a corner need different normals there.
Mesh boxMesh(double sizeX, double sizeY, double sizeZ) {
  const double h[3] = {sizeX / 2, sizeY / 2, sizeZ / 2};
  Mesh mesh;
  for (int axis = 0; axis < 3; ++axis) {
    // Taken in cyclic order, so that the a1 direction crossed with the a2 direction gives the
    // positive axis: for axis 1 (Y) they are Z and X.
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    for (double sign : {1.0, -1.0}) {
      double centre[3] = {0, 0, 0}, n[3] = {0, 0, 0}, u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
      centre[axis] = sign * h[axis];
      n[axis] = sign;
      u[a1] = sign * h[a1]; // flip one edge on the negative face to keep the winding outward
      v[a2] = h[a2];
      addQuad(mesh, centre, u, v, n);
    }
  }
  return mesh;
}

// Lies in z = 0 with one corner at the origin and faces +Z. Neighbouring cells share vertices: 8
// by 8 cells give 81 vertices and 128 triangles. Both counts must be at least 1, since the texture
// coordinates divide by them.
Mesh gridMesh(int quadsX, int quadsY, double cellSize) {
  Mesh mesh;
  const int vx = quadsX + 1, vy = quadsY + 1;
  mesh.positions.reserve(3 * vx * vy);
  mesh.normals.reserve(3 * vx * vy);
  mesh.uvs.reserve(2 * vx * vy);
  for (int j = 0; j < vy; ++j) {
    for (int i = 0; i < vx; ++i) {
      mesh.positions.insert(mesh.positions.end(), {i * cellSize, j * cellSize, 0.0});
      mesh.normals.insert(mesh.normals.end(), {0.0, 0.0, 1.0});
      mesh.uvs.insert(mesh.uvs.end(), {double(i) / quadsX, double(j) / quadsY});
    }
  }
  mesh.indices.reserve(6 * quadsX * quadsY);
  for (int j = 0; j < quadsY; ++j) {
    for (int i = 0; i < quadsX; ++i) {
      // The corners of a cell, counterclockwise seen from +Z. With 8 cells across, vx is 9, and
      // the cell at i = 0, j = 1 has a = 9, b = 10, c = 19 and d = 18.
      const uint32_t a = j * vx + i, b = a + 1, c = a + vx + 1, d = a + vx;
      mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
  }
  return mesh;
}

// The prefix must be unique in the graph because the guids are made from it: "box" gives box-v,
// box-n, box-uv and box-p. The returned guids can go to several nodes, which then share one mesh.
MeshTables addMeshTables(QuarelProtoBuf::SceneGraph& graph, const std::string& prefix, const Mesh& mesh) {
  MeshTables tables{prefix + "-v", prefix + "-n", prefix + "-uv", prefix + "-p"};
  auto* v = graph.add_vertices();
  v->set_guid(tables.vertices);
  v->mutable_vectors()->Add(mesh.positions.begin(), mesh.positions.end());
  auto* n = graph.add_normals();
  n->set_guid(tables.normals);
  n->mutable_vectors()->Add(mesh.normals.begin(), mesh.normals.end());
  auto* uv = graph.add_texturecoordinates();
  uv->set_guid(tables.uvs);
  uv->mutable_uvs()->Add(mesh.uvs.begin(), mesh.uvs.end());
  auto* p = graph.add_polygons();
  p->set_guid(tables.polygons);
  p->mutable_polys()->Add(mesh.indices.begin(), mesh.indices.end());
  return tables;
}

QuarelProtoBuf::Transform* addTransform(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, const Matrix4& m) {
  auto* t = graph.add_transforms();
  t->set_guid(guid);
  setMatrix(t->mutable_transformmatrix(), m);
  return t;
}

QuarelProtoBuf::Material* addGeneralMaterial(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                             const std::string& name, double r, double g, double b, double alpha) {
  auto* material = graph.add_materials();
  material->set_guid(guid);
  auto* data = material->mutable_data();
  data->set_name(name);
  auto* general = data->mutable_generaldata();
  setColor(general->mutable_diffuse(), r, g, b);
  setColor(general->mutable_specular(), 1, 1, 1);
  setColor(general->mutable_emission(), 0, 0, 0);
  general->set_alpha(alpha);
  return material;
}

namespace {

// Returns the inner message so that the caller can select the kind of light on it; the outer Light
// is then fetched with lastLight.
QuarelProtoBuf::BasicLight* addBasicLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power) {
  auto* light = graph.add_lights();
  light->set_guid(guid);
  auto* basic = light->mutable_basiclight();
  setColor(basic->mutable_lightcolor(), 1, 1, 1);
  basic->set_lightpower(power);
  return basic;
}

// Gives the right light only directly after one was added, and needs at least one: with none the
// index would be -1.
QuarelProtoBuf::Light* lastLight(QuarelProtoBuf::SceneGraph& graph) {
  return graph.mutable_lights(graph.lights_size() - 1);
}

QuarelProtoBuf::SceneNode* addNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, const std::string& name,
                                   const std::string& parent, const std::string& transform) {
  auto* node = graph.add_scenenodes();
  node->set_guid(guid);
  node->set_name(name);
  node->set_parentguid(parent);
  node->set_transformguid(transform);
  node->set_visibile(true);
  return node;
}

} // namespace

QuarelProtoBuf::Light* addPointLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power) {
  // Calling the accessor creates an empty message, and that alone marks this as a point light.
  addBasicLight(graph, guid, power)->mutable_pointlight();
  return lastLight(graph);
}

QuarelProtoBuf::Light* addSpotLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power,
                                    double coneAngle, double blend) {
  auto* spot = addBasicLight(graph, guid, power)->mutable_spotlight();
  spot->set_coneangle(coneAngle);
  spot->set_blend(blend);
  return lastLight(graph);
}

QuarelProtoBuf::Light* addIESLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power,
                                   const std::string& iesFile) {
  addBasicLight(graph, guid, power)->mutable_ieslight()->set_iesfilename(iesFile);
  return lastLight(graph);
}

QuarelProtoBuf::Light* addDirectionalLight(QuarelProtoBuf::SceneGraph& graph, const std::string& guid, double power) {
  addBasicLight(graph, guid, power)->mutable_directionallight();
  return lastLight(graph);
}

QuarelProtoBuf::SceneNode* addGroupNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                        const std::string& name, const std::string& parent,
                                        const std::string& transform) {
  return addNode(graph, guid, name, parent, transform);
}

QuarelProtoBuf::SceneNode* addMeshNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                       const std::string& name, const std::string& parent, const std::string& transform,
                                       const MeshTables& tables, const std::string& material) {
  auto* node = addNode(graph, guid, name, parent, transform);
  auto* packed = node->mutable_node3dobjectpacked();
  (*packed->mutable_texturecoordinatetables())["Diffuse"] = tables.uvs;
  packed->set_verticestable(tables.vertices);
  packed->set_normalstable(tables.normals);
  packed->set_polygonstable(tables.polygons);
  packed->set_materialguid(material);
  return node;
}

QuarelProtoBuf::SceneNode* addLightNode(QuarelProtoBuf::SceneGraph& graph, const std::string& guid,
                                        const std::string& name, const std::string& parent,
                                        const std::string& transform, const std::string& light) {
  auto* node = addNode(graph, guid, name, parent, transform);
  node->mutable_nodelight()->set_lightguid(light);
  return node;
}

void addAttribute(QuarelProtoBuf::SceneNode& node, const std::string& group, const std::string& key,
                  const std::string& value) {
  auto* attribute = node.add_attributes();
  attribute->set_first(group);
  attribute->set_second(key);
  attribute->set_third(value);
}

// Both lookups create what is missing, so the first key of an object also starts its timeline. A
// second call for the same object and frame returns the same key.
QuarelProtoBuf::KeyFrameData* addKey(QuarelProtoBuf::KeyFrameManager& timeline, const std::string& object, int frame) {
  auto& keys = *(*timeline.mutable_idstimelines())[object].mutable_map();
  return &keys[frame];
}

void addTransformKey(QuarelProtoBuf::KeyFrameManager& timeline, const std::string& object, int frame, const Matrix4& m,
                     double centreX, double centreY, double centreZ) {
  auto* key = addKey(timeline, object, frame)->mutable_transform();
  setMatrix(key->mutable_mmatrix(), m);
  setVertex(key->mutable_centerofrotationhint(), centreX, centreY, centreZ);
}

void addHideKey(QuarelProtoBuf::KeyFrameManager& timeline, const std::string& object, int frame, bool hidden) {
  addKey(timeline, object, frame)->mutable_hideshow()->set_animatedhide(hidden);
}

// Node 9 of group 3 is "g3-n9": it has y = 18 within a group shifted to x = 30, and uses mat-1
// since 9 % 8 = 1. With zero groups the graph holds the eight materials alone.
Document largeScene(int groups, int nodesPerGroup, int trianglesPerMesh) {
  Document doc;
  doc.set_documentname("large scene");
  auto* graph = addSceneGraph(doc);
  graph->set_worldscalefactor(1.0);
  for (int m = 0; m < 8; ++m) {
    // The three low bits of m are the red, green and blue values: 5 gives (1, 0, 1).
    addGeneralMaterial(*graph, "mat-" + std::to_string(m), "Material " + std::to_string(m), (m & 1), (m >> 1) & 1,
                       (m >> 2) & 1);
  }
  // Two triangles per quad in a single row, so an odd count is rounded down, 101 to 100, while 0
  // or 1 still gives one quad.
  const Mesh mesh = gridMesh(std::max(1, trianglesPerMesh / 2), 1, 0.1);
  for (int g = 0; g < groups; ++g) {
    const std::string group = "g" + std::to_string(g);
    addTransform(*graph, group + "-t", translation(g * 10.0, 0, 0));
    addGroupNode(*graph, group, "Group " + std::to_string(g), "", group + "-t");
    for (int n = 0; n < nodesPerGroup; ++n) {
      const std::string guid = group + "-n" + std::to_string(n);
      // Each node gets its own copy of the tables although the meshes are equal, so the document
      // grows with the node count.
      const MeshTables tables = addMeshTables(*graph, guid, mesh);
      addTransform(*graph, guid + "-t", translation(0, n * 2.0, 0));
      addMeshNode(*graph, guid, "Mesh " + std::to_string(n), group, guid + "-t", tables,
                  "mat-" + std::to_string(n % 8));
    }
  }
  return doc;
}

bool writeDocument(const Document& doc, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  if (!doc.SerializeToOstream(&out)) return false;
  // Closed before the check, because buffered data may fail to reach the file only when it is
  // flushed.
  out.close();
  return static_cast<bool>(out);
}

} // namespace quarel_scene_writer
