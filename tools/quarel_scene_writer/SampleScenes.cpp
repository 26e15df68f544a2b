/*
 * Builds six small scene documents in memory with the SceneBuilder helpers. Each builder opens its
 * document through startScene, which adds the scene graph section, then fills that section with
 * mesh tables, materials, transforms and lights, and after these the nodes that use them. The
 * pieces are joined by guid strings alone, so a misspelt guid still compiles and leaves a node
 * naming a record that does not exist. Render settings, animation and assembly go into further
 * sections of the same document.
 */
#include "SampleScenes.h"

#include <cmath>

namespace quarel_scene_writer {

namespace {

using QuarelProtoBuf::SceneGraph;

// Scene units are metres at world scale 1 (100 engine units each).
SceneGraph* startScene(Document& doc, const std::string& name) {
  doc.set_documentname(name);
  SceneGraph* graph = addSceneGraph(doc);
  graph->set_worldscalefactor(1.0);
  graph->set_uselightmapforoptimization(true);
  setVertex(graph->mutable_startingposition(), 0, -4, 1.7);
  setVertex(graph->mutable_startingdirection(), 0, 1, 0);
  return graph;
}

// A sun over a sky, with light fog.
void addOutdoorSettings(Document& doc) {
  // Each call appends a new render info section, so a builder calls this at most once;
  // renderSettingsSample fills a section of its own instead.
  auto* info = addRenderInfo(doc);
  auto* vr = info->mutable_vrinfo();
  vr->set_enablefog(true);
  vr->set_fogdensity(0.01);
  vr->set_fogstartdistance(20);
  setColor(vr->mutable_fogcolor(), 0.7, 0.75, 0.8);
  vr->set_lightmapstrength(1);
  auto* zelvin = info->mutable_zelvininfo();
  zelvin->set_backgroundtype(1);
  zelvin->set_backplatetype(2);
  zelvin->set_solarhorizontalangle(35);
  zelvin->set_solarelevation(40);
  zelvin->set_skystrength(1);
  zelvin->set_sunstrength(1.5);
  zelvin->set_brightness(1);
  setColor(zelvin->mutable_backgroundcolor(), 0.4, 0.55, 0.8);
}

Sample boxSample() {
  Sample sample{"box.vrzel", "a red box lit by a point light", {}};
  SceneGraph* graph = startScene(sample.document, "Box");
  const MeshTables box = addMeshTables(*graph, "box", boxMesh(1, 1, 1));
  addGeneralMaterial(*graph, "mat-red", "Red", 0.8, 0.1, 0.1);
  // The box mesh is centred on its own origin, so lifting it by half its height of 1 puts its
  // underside at z = 0.
  addTransform(*graph, "t-box", translation(0, 0, 0.5));
  addTransform(*graph, "t-lamp", translation(1, -1, 2.5));
  addPointLight(*graph, "light-point", 50);
  addMeshNode(*graph, "box", "Box", "", "t-box", box, "mat-red");
  addLightNode(*graph, "lamp", "Lamp", "", "t-lamp", "light-point");
  addOutdoorSettings(sample.document);
  return sample;
}

// A table: a top and four legs under one group, turned about Z, with a
// spot light hanging above it.
Sample nodeTreeSample() {
  Sample sample{"node_tree.vrzel", "a table of five parts under one group and a spot light", {}};
  SceneGraph* graph = startScene(sample.document, "Table");
  const MeshTables top = addMeshTables(*graph, "top", boxMesh(1.6, 0.9, 0.05));
  const MeshTables leg = addMeshTables(*graph, "leg", boxMesh(0.05, 0.05, 0.7));

  auto* wood = graph->add_materials();
  wood->set_guid("mat-wood");
  wood->mutable_data()->set_name("Oiled oak");
  auto* plastic = wood->mutable_data()->mutable_plastic();
  setColor(plastic->mutable_pigmentcolor(), 0.55, 0.35, 0.2);
  plastic->set_eta(1.5);
  plastic->set_roughness(0.4);
  plastic->set_alpha(1);
  auto* steel = graph->add_materials();
  steel->set_guid("mat-steel");
  steel->mutable_data()->set_name("Brushed steel");
  auto* metal = steel->mutable_data()->mutable_metal();
  setColor(metal->mutable_reflectance(), 0.75, 0.75, 0.78);
  metal->set_roughness(0.3);
  metal->set_alpha(1);

  // The rotation stands on the right and so acts first: the table turns about its own centre and
  // is then moved to y = 1. Swapped, it would swing round the scene origin.
  addTransform(*graph, "t-table", multiply(translation(0, 1, 0), rotationZ(30)));
  // The legs below are 0.7 high and centred at 0.35, so they reach from 0 to 0.7. The top is 0.05
  // thick, and 0.725 puts its underside at 0.7.
  addTransform(*graph, "t-top", translation(0, 0, 0.725));
  const double legX[4] = {-0.75, 0.75, 0.75, -0.75}, legY[4] = {-0.4, -0.4, 0.4, 0.4};
  for (int i = 0; i < 4; ++i) addTransform(*graph, "t-leg" + std::to_string(i), translation(legX[i], legY[i], 0.35));
  addTransform(*graph, "t-spot", translation(0, 1, 2.4));
  addSpotLight(*graph, "light-spot", 120, 60, 0.3);

  addGroupNode(*graph, "table", "Table", "", "t-table");
  addMeshNode(*graph, "table-top", "Top", "table", "t-top", top, "mat-wood");
  for (int i = 0; i < 4; ++i) {
    addMeshNode(*graph, "table-leg" + std::to_string(i), "Leg " + std::to_string(i + 1), "table",
                "t-leg" + std::to_string(i), leg, "mat-steel");
  }
  addLightNode(*graph, "spot", "Spot", "", "t-spot", "light-spot");
  addOutdoorSettings(sample.document);
  return sample;
}

Sample iesSample() {
  Sample sample{"ies_light.vrzel", "a floor under a downlight with an IES profile", {}};
  SceneGraph* graph = startScene(sample.document, "Downlight");
  const MeshTables floor = addMeshTables(*graph, "floor", gridMesh(8, 8, 0.5));
  addGeneralMaterial(*graph, "mat-floor", "Concrete", 0.6, 0.6, 0.58);
  // gridMesh starts at its corner: 8 cells of 0.5 cover 0 to 4, and the shift by -2 centres the
  // floor under the light at x = y = 0.
  addTransform(*graph, "t-floor", translation(-2, -2, 0));
  addTransform(*graph, "t-downlight", translation(0, 0, 2.8));
  // The profile's multiplier takes its texels back to the file's candela values (800 straight down): the
  // light's power of 40 makes it forty such lamps, a pool of light that reads from the mechanical view.
  addIESLight(*graph, "light-ies", 40, sampleIESFileName());
  addMeshNode(*graph, "floor", "Floor", "", "t-floor", floor, "mat-floor");
  addLightNode(*graph, "downlight", "Downlight", "", "t-downlight", "light-ies");
  return sample;
}

// Clickable parts: a link, a message box, a scene-state switch, a grabbable
// part that docks back onto its holder, a sequence and a disassembly.
Sample actionsSample() {
  Sample sample{"actions.vrzel", "clickable parts with actions, scene states, a sequence and docking", {}};
  Document& doc = sample.document;
  SceneGraph* graph = startScene(doc, "Actions");
  graph->set_navigationmode(1);
  const MeshTables cube = addMeshTables(*graph, "cube", boxMesh(0.4, 0.4, 0.4));
  addGeneralMaterial(*graph, "mat-blue", "Blue", 0.1, 0.2, 0.8);
  addGeneralMaterial(*graph, "mat-glass", "Glass", 0.9, 0.9, 1.0, 0.4);
  const char* names[] = {"Link", "Message", "Next state", "Grab me", "Holder", "Spinner"};
  // The index ties the rest together: part i takes names[i] and transform "t-i", at x = i - 2.5.
  // Reordering the names means changing the uses of nodes[] below as well.
  for (int i = 0; i < 6; ++i) addTransform(*graph, "t-" + std::to_string(i), translation(i - 2.5, 0, 0.2));

  addGroupNode(*graph, "parts", "Parts", "", "");
  // These pointers stay valid while more nodes are added, because a protobuf repeated message
  // field holds its elements by pointer.
  QuarelProtoBuf::SceneNode* nodes[6];
  for (int i = 0; i < 6; ++i) {
    nodes[i] = addMeshNode(*graph, "part" + std::to_string(i), names[i], "parts", "t-" + std::to_string(i), cube,
                           i == 4 ? "mat-glass" : "mat-blue");
  }
  nodes[0]->mutable_action()->mutable_basicaction()->mutable_url()->set_url("https://example.com/quarel");
  auto* box = nodes[1]->mutable_action()->mutable_basicaction()->mutable_messagebox();
  box->set_title("Hello");
  box->set_text("This part shows a message.");
  addAttribute(*nodes[1], "", "Trigger", "");
  auto* nextState = nodes[2]->mutable_action()->mutable_basicaction()->mutable_scenestate();
  nextState->set_byindex(true);
  nextState->set_index(0);
  addAttribute(*nodes[3], "", "Grabable", "true");
  // The text is the guid of the part that docks, a colon and 16 matrix values row by row. The
  // twelfth value, 0.4, is the shift in z, one cube height. The docking record at the end of this
  // function holds the same pair and the same matrix, so a change belongs in both.
  addAttribute(*nodes[4], "", "Docking", "part3:1,0,0,0,0,1,0,0,0,0,1,0.4,0,0,0,1;");
  auto* sequence = nodes[5]->mutable_action()->mutable_basicaction()->mutable_sequence();
  sequence->set_sequenceguid("seq-spin");
  sequence->set_name("Spin");
  addAttribute(*nodes[5], "info", "Part number", "Q-1005");

  auto* animation = addAnimation(doc);
  auto* spin = animation->mutable_sequencecontainer()->add_sequences();
  spin->set_name("Spin");
  spin->set_sequenceguid("seq-spin");
  // Five keys at frames 0, 15, 30, 45 and 60 turn the part by 0 to 360 degrees. The first and last
  // matrices are equal up to rounding, so those two alone would show no turn; the quarter steps
  // give it a path and a direction.
  for (int k = 0; k <= 4; ++k) {
    // The timeline is keyed by the transform guid "t-5", not by the node guid. The key holds a
    // whole matrix, so the part's shift to (2.5, 0, 0.2) is repeated in it, and the same point is
    // given as the centre.
    addTransformKey(*spin, "t-5", 15 * k, multiply(translation(2.5, 0, 0.2), rotationZ(90 * k)), 2.5, 0, 0.2);
  }
  // Both states look at the parts from the start position and list the
  // nodes that were visible when they were made.
  auto recordView = [](QuarelProtoBuf::SceneState* state, bool withHolder) {
    state->set_applycamera(true);
    auto* view = state->mutable_camera()->mutable_cameraposanddir();
    setVertex(view->mutable_center(), 0, -4, 1.7);
    setVertex(view->mutable_direction(), 0, 1, 0);
    state->add_idsofnodesshownatcreationtime("parts");
    for (int i = 0; i < 6; ++i) {
      // part4 is the holder; leaving it out for the state that hides it keeps this list in line
      // with that state's hide key.
      if (i != 4 || withHolder) state->add_idsofnodesshownatcreationtime("part" + std::to_string(i));
    }
  };
  auto* states = animation->mutable_thescenestatescontainer();
  auto* initial = states->mutable_initialscenestate();
  initial->set_name("Start");
  initial->mutable_scenestate()->set_guid("state-start");
  initial->mutable_scenestate()->set_applyhiddenattributes(true);
  recordView(initial->mutable_scenestate(), true);
  // A scene state is itself a timeline, so its settings are keys at frame 0. The holder is keyed
  // as shown here, the opposite of the key in the second state, rather than being left
  // unmentioned.
  addHideKey(*initial, "part4", 0, false);
  auto* hidden = states->add_scenestates();
  hidden->set_name("Holder hidden");
  hidden->mutable_scenestate()->set_guid("state-hidden");
  hidden->mutable_scenestate()->set_groupguid("group-main");
  hidden->mutable_scenestate()->set_applyhiddenattributes(true);
  hidden->mutable_scenestate()->add_consideredroots("parts");
  recordView(hidden->mutable_scenestate(), false);
  addHideKey(*hidden, "part4", 0, true);
  auto* group = states->add_groups();
  group->set_guid("group-main");
  group->set_name("Main");

  auto* assembly = addAssembly(doc);
  auto* process = assembly->add_processes();
  for (int i = 0; i < 3; ++i) {
    auto* step = process->add_stepsinthisprocess();
    step->set_guid("step" + std::to_string(i));
    // The steps form a chain: step0 has an empty previous guid, step1 names step0 and step2 names
    // step1.
    step->set_previosstepguid(i ? "step" + std::to_string(i - 1) : "");
    step->set_scenenodeguid("part" + std::to_string(i));
  }
  auto* dock = assembly->add_dockinginformation();
  dock->set_dockguid("part4");
  dock->set_targetguid("part3");
  setMatrix(dock->mutable_relativematrix(), translation(0, 0, 0.4));
  return sample;
}

// An HDR environment is left out: its six faces would be image files.
Sample renderSettingsSample() {
  Sample sample{"render_settings.vrzel", "a glass block on a plinth under evening light and fog", {}};
  Document& doc = sample.document;
  SceneGraph* graph = startScene(doc, "Evening");
  const MeshTables plinth = addMeshTables(*graph, "plinth", boxMesh(1, 1, 0.5));
  const MeshTables piece = addMeshTables(*graph, "piece", boxMesh(0.5, 0.5, 0.5));
  addGeneralMaterial(*graph, "mat-stone", "Stone", 0.5, 0.5, 0.5);
  auto* glass = graph->add_materials();
  glass->set_guid("mat-glass");
  glass->mutable_data()->set_name("Glass");
  auto* dielectric = glass->mutable_data()->mutable_roughdielectric();
  setColor(dielectric->mutable_transmission(), 0.95, 0.97, 1.0);
  dielectric->set_etaoutside(1.0);
  dielectric->set_etainside(1.5);
  dielectric->set_roughness(0.05);
  // The plinth is 0.5 high and spans 0 to 0.5; the piece, also 0.5 high, is centred at 0.75 and so
  // stands on top of it.
  addTransform(*graph, "t-plinth", translation(0, 0, 0.25));
  addTransform(*graph, "t-piece", translation(0, 0, 0.75));
  addMeshNode(*graph, "plinth", "Plinth", "", "t-plinth", plinth, "mat-stone");
  addMeshNode(*graph, "piece", "Piece", "", "t-piece", piece, "mat-glass");

  auto* info = addRenderInfo(doc);
  auto* vr = info->mutable_vrinfo();
  vr->set_enablefog(true);
  vr->set_fogdensity(0.05);
  vr->set_fogstartdistance(5);
  setColor(vr->mutable_fogcolor(), 0.9, 0.6, 0.4);
  vr->set_lightmapstrength(0.8);
  auto* zelvin = info->mutable_zelvininfo();
  zelvin->set_backgroundtype(1);
  zelvin->set_backplatetype(0);
  zelvin->set_solarhorizontalangle(250);
  zelvin->set_solarelevation(8);
  zelvin->set_skystrength(0.7);
  zelvin->set_sunstrength(0.8);
  setColor(zelvin->mutable_backgroundcolor(), 0.25, 0.15, 0.3);
  return sample;
}

} // namespace

// Somewhere to walk: a floor marked "ground", a 30 degree ramp up onto a
// box, and a VR camera node to teleport to.
Sample pawnsSample() {
  Sample sample{"pawns.vrzel", "a ground floor, a 30 degree ramp, a box and a VR camera node", {}};
  SceneGraph* graph = startScene(sample.document, "Walkabout");
  graph->set_navigationmode(1);
  const MeshTables floor = addMeshTables(*graph, "floor", boxMesh(20, 20, 0.1));
  const MeshTables ramp = addMeshTables(*graph, "ramp", boxMesh(3, 2, 0.1));
  const MeshTables box = addMeshTables(*graph, "box", boxMesh(2, 2, 1.5));
  addGeneralMaterial(*graph, "mat-floor", "Concrete", 0.6, 0.6, 0.58);
  addGeneralMaterial(*graph, "mat-box", "Red", 0.8, 0.1, 0.1);
  // Lowered by half the 0.1 thickness, so the walking surface lies at z = 0.
  addTransform(*graph, "t-floor", translation(0, 0, -0.05));
  // Turned 30 degrees about the scene's Y axis, rising towards +X.
  const double angle = 30.0 * M_PI / 180.0;
  // The matrix takes (x, 0, 0) to (x cos, 0, x sin): the plus sign in element 8 makes the +X end
  // rise, and element 2 needs the minus to keep this a rotation.
  Matrix4 tilt = identity();
  tilt[0] = std::cos(angle);
  tilt[2] = -std::sin(angle);
  tilt[8] = std::sin(angle);
  tilt[10] = std::cos(angle);
  // The ramp is 3 long, so its ends lie 1.5 * cos 30 = 1.3 to either side of x = 2.7 and 0.75
  // above and below its centre. Its middle line climbs from about x = 1.4, z = 0 to x = 4, z =
  // 1.5, where the 2 wide and 1.5 high box at x = 5 has its near top edge.
  addTransform(*graph, "t-ramp", multiply(translation(2.7, 0, 0.75), tilt));
  addTransform(*graph, "t-box", translation(5, 0, 0.75));
  addTransform(*graph, "t-camera", translation(-3, 3, 1.7));
  auto* ground = addMeshNode(*graph, "floor", "Floor", "", "t-floor", floor, "mat-floor");
  addAttribute(*ground, "", "ground", "1");
  addMeshNode(*graph, "ramp", "Ramp", "", "t-ramp", ramp, "mat-floor");
  addMeshNode(*graph, "box", "Box", "", "t-box", box, "mat-box");
  // Calling the mutable accessor is enough: it creates the empty camera message on what is
  // otherwise a plain group node.
  addGroupNode(*graph, "camera", "Corner view", "", "t-camera")->mutable_nodevrcam();
  addOutdoorSettings(sample.document);
  return sample;
}

// Builds the documents anew on every call, so a caller that needs several keeps the vector. The
// showroom writer finds its scenes by fileName, so those names have to stay distinct.
std::vector<Sample> sampleScenes() {
  std::vector<Sample> samples;
  samples.push_back(boxSample());
  samples.push_back(nodeTreeSample());
  samples.push_back(iesSample());
  samples.push_back(actionsSample());
  samples.push_back(renderSettingsSample());
  samples.push_back(pawnsSample());
  return samples;
}

} // namespace quarel_scene_writer
