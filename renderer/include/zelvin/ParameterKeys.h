/*
 * Holds the device's vocabulary as row lists that produce nothing until a user of the header
 * passes in a macro for the rows. A kind's name ties the lists together: the same word stands in
 * the list of kinds, in the name of its key table and in the row that gives its bridge. Data
 * follows that path too: a host sets values by key, the commit reads them in the order of the
 * kind's table, and the bridge hands the results to the kernel entries listed at the end. Shared
 * row lists are expanded inside several tables, so an edit to one changes each table that uses it.
 */
#pragma once
// Every handle kind, parameter key and data element type of the device,
// named once. zelvin/keys.h turns the lists into constants for hosts;
// the sweep tool walks them; the key reference is printed from them.
//
//   ZELVIN_HANDLE_KINDS(X): X(Name, code, "operation that makes it", "kind")
//   ZELVIN_PARAMETER_KEYS(X): X(Name, code, type, "meaning")
//     type: Float1, Float2, Float3, Int1, Bool1, Texture, Image, Backplate,
//     Ies, Transform, Array (a data array set with rtSetArray), String.
//   ZELVIN_DATA_TYPES(X): X(Name, code, "element")
//   ZELVIN_KINDS_WITH_KEYS(K): K(Kind) for every kind whose handle reads
//     keys at commit, and per kind ZELVIN_KEYS_OF_<Kind>(X):
//     X(Key, type, (default), check, "range", "refused")
//     in the order its commit reads them. type is the one the kind reads
//     the key as (the metal's refractive index is three floats); default is
//     what an unset key (or one set with another type) gives, empty where
//     there is none or the range says how it is found; range says what the
//     kind makes of a value before the kernel sees it; check is the rule the
//     read applies (Any; Positive, per channel for three floats;
//     WithinUnit, every channel in [0, 1]; NonZero; Invertible, a frame
//     with a finite inverse), refused names the values the bridge refuses
//     beyond it (from what it computes). A refused commit leaves the handle
//     as it was. Beyond these, every commit refuses any float that is not
//     finite. Kinds that read alike share one list: a table is then the
//     other's, or is made of the shared row lists.
//   ZELVIN_KEYS_OF_TracerShared(X): the rows the tracers read through one
//     table of their own, which no kind has.
//
// What makes each kind (at the end): per device operation the kinds it
// makes, each with the bridge (renderer/api/bridges) that builds its kernel
// object; the device's switches over type codes, the bridges' declarations
// and the kernel entry prototypes (core/dispatch/KernelEntries.h) are made
// from these lists. Each list takes a row macro M and hands X on to it:
//   ZELVIN_<GROUP>_KINDS(M, X): M(X, Kind, Bridge, creator, (creator
//     parameters), updater, (updater parameters)) for materials, lights,
//     cameras, textures and tone mappers: the kernel entries the bridge
//     calls, with their C types;
//   ZELVIN_MATERIAL_ALIASES(M, X): M(X, Kind, Bridge), a second code of a
//     material whose bridge and entries another row gives;
//   ZELVIN_SHAPE_KINDS, ZELVIN_RENDERER_KINDS(M, X): M(X, Kind, Bridge);
//   ZELVIN_IMAGE_KINDS, ZELVIN_FRAMEBUFFER_KINDS(M, X): M(X, Kind, creator,
//     bytes per pixel).
// A new material or light is then a row here, its key list, its kernel
// source and its bridge's two functions.

// clang-format off
#define ZELVIN_HANDLE_KINDS(X) \
  X(PinholeCamera,          0x3000, "rtNewCamera",        "pinhole camera") \
  X(ParallelCamera,         0x3001, "rtNewCamera",        "parallel camera") \
  X(BakingCamera,           0x3002, "rtNewCamera",        "baking camera") \
  X(SphericalCamera,        0x3003, "rtNewCamera",        "spherical camera") \
  X(MultiCamera,            0x3004, "rtNewMultiCamera",   "multi-camera") \
  X(ImageRgb8,              0x4000, "rtNewImage, rtNewFrameBuffer", "RGB 8-bit image or swap chain") \
  X(ImageRgba8,             0x4001, "rtNewImage, rtNewFrameBuffer", "RGBA 8-bit image or swap chain") \
  X(ImageRgbFloat,          0x4002, "rtNewImage, rtNewFrameBuffer", "RGB float image or swap chain") \
  X(ImageRgbaFloat,         0x4003, "rtNewImage",         "RGBA float image") \
  X(NearestTexture,         0x5000, "rtNewTexture",       "nearest-neighbour texture") \
  X(BilinearTexture,        0x5001, "rtNewTexture",       "bilinear texture") \
  X(SphericalBackplate,     0x0506, "rtNewSpherical",     "spherical backplate") \
  X(FlatScene,              0x600b, "rtNewScene",         "flat scene") \
  X(InstancingScene,        0x600c, "rtNewScene",         "instancing scene") \
  X(Portal,                 0x600d, "rtNewPortal",        "portal") \
  X(DataCopy,               0x600f, "rtNewData, rtNewDataFromFile", "data buffer copied into library memory") \
  X(DataShared,             0x6010, "rtNewData",          "data buffer over the caller's memory") \
  X(MatteMaterial,          0x7000, "rtNewMaterial",      "matte") \
  X(PlasticMaterial,        0x7001, "rtNewMaterial",      "plastic") \
  X(DielectricMaterial,     0x7002, "rtNewMaterial",      "dielectric") \
  X(RoughDielectricMaterial,0x7003, "rtNewMaterial",      "rough dielectric") \
  X(DielectricMaterial2,    0x7004, "rtNewMaterial",      "dielectric (the bridge of 0x7002)") \
  X(ThinDielectricMaterial, 0x7005, "rtNewMaterial",      "thin dielectric") \
  X(ThinSubsurfaceMaterial, 0x7006, "rtNewMaterial",      "thin subsurface") \
  X(MirrorMaterial,         0x7007, "rtNewMaterial",      "mirror") \
  X(MetalMaterial,          0x7008, "rtNewMaterial",      "metal") \
  X(MetallicPaintMaterial,  0x7009, "rtNewMaterial",      "metallic paint") \
  X(ShinyMetalMaterial,     0x700a, "rtNewMaterial",      "shiny metal") \
  X(TexturedMatteMaterial,  0x700b, "rtNewMaterial",      "textured matte") \
  X(ObjMaterial,            0x700c, "rtNewMaterial",      "OBJ-style material") \
  X(VelvetMaterial,         0x700d, "rtNewMaterial",      "velvet") \
  X(EmitterMaterial,        0x700e, "rtNewMaterial",      "emitter") \
  X(ThinDielectricMaterial2,0x700f, "rtNewMaterial",      "thin dielectric (the bridge of 0x7005)") \
  X(TriangleMesh,           0x8000, "rtNewShape",         "triangle mesh") \
  X(SingleTriangle,         0x8001, "rtNewShape",         "single triangle") \
  X(Sphere,                 0x8002, "rtNewShape",         "sphere") \
  X(DebugRenderer,          0x9000, "rtNewRenderer",      "debug renderer") \
  X(PathTracer,             0x9001, "rtNewRenderer",      "path tracer") \
  X(MisPathTracer,          0x9002, "rtNewRenderer",      "path tracer with multiple importance sampling") \
  X(FastPathTracer,         0x9003, "rtNewRenderer",      "fast path tracer") \
  X(VplRenderer,            0x9004, "rtNewRenderer",      "virtual point light integrator") \
  X(ElementTracer,          0x9005, "rtNewRenderer",      "element tracer") \
  X(AmbientLight,           0xa000, "rtNewLight",         "ambient light") \
  X(PointLight,             0xa001, "rtNewLight",         "point light") \
  X(SpotLight,              0xa002, "rtNewLight",         "spot light") \
  X(DirectionalLight,       0xa003, "rtNewLight",         "directional light") \
  X(DistantLight,           0xa004, "rtNewLight",         "distant light") \
  X(HdriLight,              0xa005, "rtNewLight",         "HDRI environment light") \
  X(TriangleLight,          0xa006, "rtNewLight",         "triangle light") \
  X(SkyModelLight,          0xa007, "rtNewLight",         "sky model light") \
  X(IesPointLight,          0xa008, "rtNewLight",         "IES point light") \
  X(DefaultToneMapper,      0xa500, "rtNewToneMapper",    "default tone mapper") \
  X(FilmicToneMapper,       0xa501, "rtNewToneMapper",    "filmic tone mapper")

// Codes are written out and not counted, so a removed row shifts no other key, and the gaps, such
// as the one between 0x11d and 0x11f, do no harm. A key code is not unique across the lists: 0x506
// is the Backplate key here and the SphericalBackplate kind above, so a bare number has to be read
// by where it is used. The type column gives the usual type of a key. A kind's own table decides
// how that kind reads it, as the metal does with RefractiveIndex.
#define ZELVIN_PARAMETER_KEYS(X) \
  X(OpacityMap,               0x101, Texture,   "opacity map (every material but the OBJ-style one)") \
  X(OpacityMapUvOffset,       0x102, Float2,    "uv offset of the opacity map") \
  X(OpacityMapUvScale,        0x103, Float2,    "uv scale of the opacity map") \
  X(NormalMap,                0x104, Texture,   "normal map") \
  X(NormalMapUvOffset,        0x105, Float2,    "uv offset of the normal map") \
  X(NormalMapUvScale,         0x106, Float2,    "uv scale of the normal map") \
  X(NormalMapStrength,        0x107, Float1,    "normal map strength") \
  X(BumpMap,                  0x108, Texture,   "bump map") \
  X(BumpMapUvOffset,          0x109, Float2,    "uv offset of the bump map") \
  X(BumpMapUvScale,           0x10a, Float2,    "uv scale of the bump map") \
  X(BumpMapStrength,          0x10b, Float1,    "bump map strength") \
  X(Colour,                   0x10c, Float3,    "base colour (reflectance)") \
  X(ColourTexture,            0x10d, Texture,   "texture of the base colour") \
  X(ColourUvOffset,           0x10e, Float2,    "uv offset of the base colour texture") \
  X(ColourUvScale,            0x10f, Float2,    "uv scale of the base colour texture") \
  X(SecondColour,             0x110, Float3,    "second colour (plastic)") \
  X(SubsurfaceWeightA,        0x111, Float1,    "first lobe weight (thin subsurface)") \
  X(SubsurfaceWeightB,        0x112, Float1,    "second lobe weight (thin subsurface)") \
  X(SubsurfaceWeightC,        0x113, Float1,    "third lobe weight (thin subsurface)") \
  X(Absorption,               0x114, Float3,    "absorption coefficient per colour channel (metal)") \
  X(MatteRoughness,           0x115, Float1,    "matte roughness (a negative one selects Oren-Nayar); the thin subsurface's last value") \
  X(RefractiveIndex,          0x116, Float1,    "refractive index (float3 per channel for the metal); the renderers' ground shininess") \
  X(OuterRefractiveIndex,     0x117, Float1,    "refractive index of the outer medium (dielectrics)") \
  X(InnerRefractiveIndex,     0x118, Float1,    "refractive index of the inner medium (dielectrics)") \
  X(DielectricFlag,           0x119, Bool1,     "flag of the dielectrics, in effect when the fraction is above 0") \
  X(DielectricFraction,       0x11a, Float1,    "fraction between 0 and 1 (dielectrics)") \
  X(SubsurfaceSecondColour,   0x11b, Float3,    "second colour (thin subsurface)") \
  X(InnerTransmission,        0x11c, Float3,    "transmission colour of the inner medium; the thin dielectric's colour") \
  X(OuterTransmission,        0x11d, Float3,    "transmission colour of the outer medium") \
  X(Roughness,                0x11f, Float1,    "roughness") \
  X(RoughnessTexture,         0x120, Texture,   "roughness texture") \
  X(RoughnessUvOffset,        0x121, Float2,    "uv offset of the roughness texture") \
  X(RoughnessUvScale,         0x122, Float2,    "uv scale of the roughness texture") \
  X(Thickness,                0x126, Float1,    "thickness (thin dielectric)") \
  X(PlasticColour,            0x127, Float3,    "colour (plastic)") \
  X(PlasticColourTexture,     0x128, Texture,   "texture of the plastic colour") \
  X(PlasticColourUvOffset,    0x129, Float2,    "uv offset of the plastic colour texture") \
  X(PlasticColourUvScale,     0x12a, Float2,    "uv scale of the plastic colour texture") \
  X(PaintBaseColour,          0x12f, Float3,    "base colour (metallic paint)") \
  X(PaintValue2,              0x130, Float1,    "second creator value (metallic paint)") \
  X(PaintValue3,              0x131, Float1,    "third creator value (metallic paint)") \
  X(PaintValue4,              0x132, Float1,    "fourth creator value, passed as its reciprocal (metallic paint)") \
  X(PaintFlakeColour,         0x133, Float3,    "fifth creator value, a colour (metallic paint)") \
  X(PaintValue6,              0x134, Float1,    "sixth creator value (metallic paint)") \
  X(PaintValue7,              0x135, Float1,    "seventh creator value, passed as 256 times the value (metallic paint)") \
  X(PaintValue8,              0x136, Float1,    "eighth creator value (metallic paint)") \
  X(PaintValue9,              0x137, Float1,    "ninth creator value (metallic paint)") \
  X(PaintCoatColour,          0x138, Float3,    "tenth creator value, a colour (metallic paint)") \
  X(ShinyColour,              0x139, Float3,    "colour (shiny metal), halved") \
  X(ShinySecondColour,        0x13a, Float3,    "second colour (shiny metal), halved") \
  X(ShinyRoughness,           0x13b, Float1,    "roughness (shiny metal)") \
  X(TexturedMatteTexture,     0x13c, Texture,   "texture (textured matte)") \
  X(TexturedMatteUvOffset,    0x13d, Float2,    "uv offset (textured matte)") \
  X(TexturedMatteUvScale,     0x13e, Float2,    "uv scale (textured matte)") \
  X(VelvetValue4,             0x13f, Float1,    "fourth creator value (velvet)") \
  X(VelvetHorizonColour,      0x140, Float3,    "horizon colour (velvet)") \
  X(VelvetValue3,             0x141, Float1,    "third creator value (velvet)") \
  X(EmitterRadiance,          0x142, Float3,    "radiance (emitter)") \
  X(EmitterValue3,            0x143, Float1,    "third updater value (emitter)") \
  X(EmitterValue4,            0x144, Float1,    "fourth updater value (emitter)") \
  X(MediumTexture,            0x145, Texture,   "texture of the dielectrics and of the emitter") \
  X(MediumUvOffset,           0x146, Float2,    "uv offset of that texture") \
  X(MediumUvScale,            0x147, Float2,    "uv scale of that texture") \
  X(LightDepthCap,            0x148, Bool1,     "light depth cap flag") \
  X(ObjValue2,                0x14a, Float1,    "second creator value (OBJ-style)") \
  X(ObjTexture1,              0x14b, Texture,   "first texture (OBJ-style)") \
  X(ObjColour4,               0x14d, Float3,    "fourth creator value, a colour (OBJ-style)") \
  X(ObjTexture3,              0x14e, Texture,   "third creator value, a texture (OBJ-style)") \
  X(ObjColour6,               0x14f, Float3,    "sixth creator value, a colour (OBJ-style)") \
  X(ObjTexture5,              0x150, Texture,   "fifth creator value, a texture (OBJ-style)") \
  X(ObjValue8,                0x151, Float1,    "eighth creator value (OBJ-style)") \
  X(ObjTexture7,              0x152, Texture,   "seventh creator value, a texture (OBJ-style)") \
  X(ObjTexture9,              0x156, Texture,   "ninth creator value, a texture (OBJ-style)") \
  X(CameraUp,                 0x200, Float3,    "up vector") \
  X(CameraTarget,             0x201, Float3,    "target point") \
  X(CameraEye,                0x202, Float3,    "eye position") \
  X(CameraFieldOfView,        0x203, Float1,    "field of view in degrees") \
  X(CameraAspect,             0x204, Float1,    "aspect ratio") \
  X(CameraLensRadius,         0x205, Float1,    "lens radius") \
  X(CameraFocalDistance,      0x206, Float1,    "focal distance") \
  X(CameraExtent,             0x208, Float1,    "side length of the parallel camera's square view") \
  X(BakeSize,                 0x209, Float2,    "bake image size (width, height)") \
  X(BakeValid,                0x20a, Array,     "valid flag of each sample point") \
  X(BakeNormals,              0x20b, Array,     "surface normal of each sample point") \
  X(BakePositions,            0x20c, Array,     "surface position of each sample point") \
  X(BackplateFrame,           0x300, Transform, "frame of the backplate sphere") \
  X(BackplateColourScale,     0x301, Float3,    "colour scale of the backplate") \
  X(BackplateImage,           0x302, Image,     "image mapped onto the backplate sphere") \
  X(BackplateRadius,          0x303, Float1,    "backplate sphere radius") \
  X(BackplateHemisphere,      0x304, Bool1,     "backplate hemisphere only") \
  X(LightPosition,            0x400, Float3,    "light position") \
  X(LightColour,              0x401, Float3,    "light colour") \
  X(LightIntensity,           0x402, Float1,    "light intensity, multiplied into the colour") \
  X(LightDirection,           0x403, Float3,    "light direction") \
  X(SpotInnerAngle,           0x404, Float1,    "first cone angle in degrees (spot)") \
  X(SpotOuterAngle,           0x405, Float1,    "second cone angle in degrees (spot)") \
  X(DistantAngularSize,       0x406, Float1,    "angular size in degrees (distant)") \
  X(LightFrame,               0x408, Transform, "light frame (HDRI, sky model, IES)") \
  X(EnvironmentColour,        0x409, Float3,    "colour (HDRI, triangle light)") \
  X(EnvironmentImage,         0x40a, Image,     "environment image (HDRI)") \
  X(EnvironmentFlag,          0x40b, Bool1,     "flag passed to the kernel (HDRI)") \
  X(SkyTurbidity,             0x40c, Float1,    "turbidity (sky model)") \
  X(SkyGroundAlbedo,          0x40d, Float3,    "ground albedo (sky model)") \
  X(SkyIntensity,             0x40e, Float1,    "sky intensity (sky model)") \
  X(SunIntensity,             0x40f, Float1,    "sun intensity (sky model)") \
  X(SunElevation,             0x410, Float1,    "sun elevation in degrees (sky model)") \
  X(SunAzimuth,               0x411, Float1,    "sun azimuth in degrees (sky model)") \
  X(SkyFlag,                  0x412, Bool1,     "flag passed to the kernel (sky model)") \
  X(SkyLowestAngle,           0x413, Float1,    "lowest polar angle in radians of the mirrored sky (sky model)") \
  X(SkyBelowHorizon,          0x414, Float1,    "brightness of the sky below the horizon (sky model)") \
  X(IesProfile,               0x415, Ies,       "photometric profile (IES)") \
  X(MaxDepth,                 0x500, Int1,      "maximum path depth") \
  X(VplFirstDepth,            0x501, Int1,      "first depth of the virtual point light integrator") \
  X(VplSecondDepth,           0x502, Int1,      "second depth of the virtual point light integrator") \
  X(MinContribution,          0x503, Float1,    "minimum path contribution") \
  X(RayEpsilon,               0x504, Float1,    "ray offset epsilon") \
  X(BackgroundImage,          0x505, Image,     "background image") \
  X(Backplate,                0x506, Backplate,   "spherical backplate") \
  X(CropStart,                0x508, Float2,    "crop window start in pixels") \
  X(CropSize,                 0x509, Float2,    "crop window size in pixels") \
  X(DepthNear,                0x50a, Float1,    "near distance of the depth pass (element tracer)") \
  X(DepthFar,                 0x50b, Float1,    "far distance of the depth pass (element tracer)") \
  X(ElementMode,              0x50c, Int1,      "element mode code (element tracer)") \
  X(GroundColourA,            0x50d, Float3,    "ground colour A") \
  X(GroundStrengthA,          0x50e, Float1,    "strength of ground colour A") \
  X(IntegratorFlagA,          0x50f, Bool1,     "first flag passed to the integrator") \
  X(GroundColourB,            0x510, Float3,    "ground colour B") \
  X(GroundStrengthB,          0x511, Float1,    "strength of ground colour B") \
  X(GroundValue4,             0x512, Float1,    "fourth ground material value") \
  X(GroundUsesShininess,      0x513, Bool1,     "use the refractive-index key as the ground shininess") \
  X(IntegratorFlagB,          0x514, Bool1,     "second flag passed to the integrator") \
  X(Gamma,                    0x516, Float1,    "gamma (tone mappers)") \
  X(Vignetting,               0x517, Bool1,     "vignetting on (tone mappers)") \
  X(Exposure,                 0x518, Float1,    "exposure (filmic tone mapper)") \
  X(CoverageBlend,            0x519, Bool1,     "blend the curve with the linear colour by pixel coverage (filmic)") \
  X(SamplesPerPixel,          0x51a, Int1,      "samples per pixel") \
  X(SphereCentre,             0x600, Float3,    "sphere centre") \
  X(SphereMotion,             0x601, Float3,    "sphere motion vector") \
  X(SphereRadius,             0x602, Float1,    "sphere radius") \
  X(SphereRings,              0x603, Int1,      "sphere rings (latitude steps from pole to pole)") \
  X(SphereSegments,           0x604, Int1,      "sphere segments (vertices per ring)") \
  X(MeshPositions,            0x60a, Array,     "vertex positions (triangle mesh)") \
  X(MeshNormals,              0x60b, Array,     "vertex normals (triangle mesh)") \
  X(MeshTexCoords,            0x60c, Array,     "texture coordinates (triangle mesh)") \
  X(MeshTexCoords2,           0x60d, Array,     "second texture coordinates, preferred when given (triangle mesh)") \
  X(MeshMotion,               0x60e, Array,     "motion vectors (triangle mesh)") \
  X(MeshTriangles,            0x611, Array,     "triangles, three vertex indices each (triangle mesh)") \
  X(TriangleCorner0,          0x612, Float3,    "first corner (single triangle, triangle light)") \
  X(TriangleCorner1,          0x613, Float3,    "second corner (single triangle, triangle light)") \
  X(TriangleCorner2,          0x614, Float3,    "third corner (single triangle, triangle light)") \
  X(TextureImage,             0x5002, Image,    "the texture's image") \
  X(TextureColourScale,       0x5003, Float3,   "colour scale of every texture lookup") \
  X(PixelFilter,              0x6003, Int1,     "pixel filter type of the renderers") \
  X(SceneBuildFlags,          0x6007, Int1,     "scene build flags; setting them builds the scene") \
  X(PrimitiveValue1,          0x6008, Int1,     "first integer of a primitive") \
  X(PrimitiveValue2,          0x6009, Int1,     "second integer of a primitive") \
  X(RenderServerIndex,        0x6011, Int1,     "this process's render server index (null handle)") \
  X(RenderServerCount,        0x6012, Int1,     "render server count (null handle)") \
  X(SceneName1,               0xd000, String,   "first name of a scene") \
  X(SceneName2,               0xd001, String,   "second name of a scene") \
  X(SceneName3,               0xd002, String,   "third name of a scene")

// The codes run through bools, ints and floats in fours, in the same order as Variant::Type. A
// code minus 0xb000 plus 1 therefore equals the variant's tag: Float3 is 0xb00a, and 10 + 1 is 11,
// the value of FLOAT3. A reordering here or in the enum would end that match.
#define ZELVIN_DATA_TYPES(X) \
  X(Bool1,  0xb000, "1 bool") \
  X(Bool2,  0xb001, "2 bools") \
  X(Bool3,  0xb002, "3 bools") \
  X(Bool4,  0xb003, "4 bools") \
  X(Int1,   0xb004, "1 int32") \
  X(Int2,   0xb005, "2 int32") \
  X(Int3,   0xb006, "3 int32") \
  X(Int4,   0xb007, "4 int32") \
  X(Float1, 0xb008, "1 float") \
  X(Float2, 0xb009, "2 floats") \
  X(Float3, 0xb00a, "3 floats") \
  X(Float4, 0xb00b, "4 floats")

// A row here needs a macro called ZELVIN_KEYS_OF_ followed by the same name, or code that goes
// from the kind to its table will not compile. That is why the second codes of the dielectric and
// the thin dielectric are listed and have tables of their own. Images, scenes, portals, data
// buffers and the multi-camera are left out, as they have no table.
#define ZELVIN_KINDS_WITH_KEYS(K) \
  K(SphericalBackplate) \
  K(PinholeCamera) \
  K(ParallelCamera) \
  K(BakingCamera) \
  K(SphericalCamera) \
  K(NearestTexture) \
  K(BilinearTexture) \
  K(MatteMaterial) \
  K(PlasticMaterial) \
  K(DielectricMaterial) \
  K(RoughDielectricMaterial) \
  K(DielectricMaterial2) \
  K(ThinDielectricMaterial) \
  K(ThinSubsurfaceMaterial) \
  K(MirrorMaterial) \
  K(MetalMaterial) \
  K(MetallicPaintMaterial) \
  K(ShinyMetalMaterial) \
  K(TexturedMatteMaterial) \
  K(ObjMaterial) \
  K(VelvetMaterial) \
  K(EmitterMaterial) \
  K(ThinDielectricMaterial2) \
  K(TriangleMesh) \
  K(SingleTriangle) \
  K(Sphere) \
  K(DebugRenderer) \
  K(PathTracer) \
  K(MisPathTracer) \
  K(FastPathTracer) \
  K(VplRenderer) \
  K(ElementTracer) \
  K(AmbientLight) \
  K(PointLight) \
  K(SpotLight) \
  K(DirectionalLight) \
  K(DistantLight) \
  K(HdriLight) \
  K(TriangleLight) \
  K(SkyModelLight) \
  K(IesPointLight) \
  K(DefaultToneMapper) \
  K(FilmicToneMapper)

// Rows that several tables list alike, each written once; a table lists
// them where its commit reads them. ZELVIN_NO_KEYS fills a slot a table
// leaves empty.
#define ZELVIN_NO_KEYS(X)

// Kept apart from the other map rows because the emitter reads these three without the bump and
// normal maps. An offset of (0, 0) and a scale of (1, 1) leave the texture coordinates as they
// are, so a host that sets the map alone gets it unshifted. The empty default of the map means
// that there is no texture.
#define ZELVIN_OPACITY_MAP_KEYS(X) \
  X(OpacityMap, Texture, (), Any, "", "") \
  X(OpacityMapUvOffset, Float2, (0, 0), Any, "", "") \
  X(OpacityMapUvScale, Float2, (1, 1), Any, "", "")

// What every material but the OBJ-style one and the emitter reads last.
#define ZELVIN_GENERIC_MATERIAL_KEYS(X) \
  ZELVIN_OPACITY_MAP_KEYS(X) \
  X(BumpMap, Texture, (), Any, "", "") \
  X(BumpMapUvOffset, Float2, (0, 0), Any, "", "") \
  X(BumpMapUvScale, Float2, (1, 1), Any, "", "") \
  X(BumpMapStrength, Float1, (2), Any, "", "") \
  X(NormalMap, Texture, (), Any, "", "") \
  X(NormalMapUvOffset, Float2, (0, 0), Any, "", "") \
  X(NormalMapUvScale, Float2, (1, 1), Any, "", "") \
  X(NormalMapStrength, Float1, (2), Any, "", "") \
  X(LightDepthCap, Bool1, (0), Any, "", "")

// The default column is empty because the unset value depends on the renderer. Since a set value
// is scaled by 2^-23, setting 32 gives the usual 2^-18 (32 is 2^5), and setting 128 gives the
// 2^-16 of the VPL integrator. A host that passes a plain distance such as 0.001 gets about
// 1.2e-10 and not 0.001.
#define ZELVIN_RAY_EPSILON_KEY(X) \
  X(RayEpsilon, Float1, (), Any, "a set value v becomes v × 2^-23; unset: 2^-18 (VPL: 2^-16)", "")

// The rows that the path tracers, the VPL integrator and the element tracer have in common at the
// start of their reading. The integer default is written 1e+01, which is a floating-point literal
// for 10. A row macro that puts it into an int has to convert it, since a braced int initialiser
// rejects it as narrowing.
#define ZELVIN_TRACER_DEPTH_KEYS(X) \
  X(MaxDepth, Int1, (1e+01), Any, "", "") \
  X(MinContribution, Float1, (0.01), Any, "", "") \
  ZELVIN_RAY_EPSILON_KEY(X)

// Colour A and colour B are not treated alike. A enters as its complement times its strength: the
// default 0.85 with strength 1 gives (1 - 0.85) × 1 = 0.15 per channel, so a brighter colour A
// gives a smaller value. Strength A at 0 makes the product 0 whatever the colour. The row for B
// names no such change.
#define ZELVIN_GROUND_KEYS(X) \
  X(GroundColourA, Float3, (0.85, 0.85, 0.85), Any, "enters as its complement times strength A", "") \
  X(GroundColourB, Float3, (0.85, 0.85, 0.85), Any, "", "") \
  X(GroundStrengthA, Float1, (1), Any, "", "") \
  X(GroundStrengthB, Float1, (1), Any, "", "") \
  X(GroundValue4, Float1, (0), Any, "", "") \
  X(GroundUsesShininess, Bool1, (0), Any, "", "")

// Reads the same key, 0x116, that materials use as their refractive index, hence the default of
// 1.4. It is a list of its own so that it can be passed by name as the SHININESS argument of the
// tracers' list. The value has an effect only together with GroundUsesShininess, which is off by
// default.
#define ZELVIN_GROUND_SHININESS_KEY(X) \
  X(RefractiveIndex, Float1, (1.4), Any, "ground shininess when GroundUsesShininess is set", "")

// The path tracers' and the VPL integrator's rows; the path tracer leaves
// the shininess slot empty, its ground keeps a fixed shininess.
#define ZELVIN_TRACER_KEYS(X, SHININESS) \
  ZELVIN_TRACER_DEPTH_KEYS(X) \
  X(SamplesPerPixel, Int1, (1), Any, "not above 0 becomes 1", "") \
  X(PixelFilter, Int1, (8194), Any, "", "") \
  X(BackgroundImage, Image, (), Any, "", "") \
  X(Backplate, Backplate, (), Any, "", "") \
  ZELVIN_GROUND_KEYS(X) \
  SHININESS(X) \
  X(IntegratorFlagA, Bool1, (1), Any, "", "") \
  X(IntegratorFlagB, Bool1, (0), Any, "", "") \
  X(CropStart, Float2, (0, 0), Any, "", "") \
  X(CropSize, Float2, (0, 0), Any, "converted to the crop window end", "")

// The epsilon and ground rows, which the tracers' bridges read through
// this one table, not through a tracer's own.
#define ZELVIN_KEYS_OF_TracerShared(X) \
  ZELVIN_RAY_EPSILON_KEY(X) \
  ZELVIN_GROUND_KEYS(X) \
  ZELVIN_GROUND_SHININESS_KEY(X)

// The frame is twelve floats, three axes and then the position, and the default is the identity at
// the origin. An axis of zero length leaves the frame without an inverse, so such a commit is
// refused. A missing image is no error here, unlike for the HDRI light, because a small white one
// takes its place. The radius default, 1e+03, is 1000 scene units.
#define ZELVIN_KEYS_OF_SphericalBackplate(X) \
  X(BackplateFrame, Transform, (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0), Invertible, "", "") \
  X(BackplateColourScale, Float3, (1, 1, 1), Any, "", "") \
  X(BackplateImage, Image, (), Any, "unset: a 5 × 5 white image", "") \
  X(BackplateRadius, Float1, (1e+03), Any, "", "") \
  X(BackplateHemisphere, Bool1, (0), Any, "", "")

// Eye, target and up all default to the origin, which gives no direction of view, so a host has to
// set the three of them. Leaving the focal distance unset focuses on the target: an eye at (0, 0,
// 5) and a target at the origin give 5. A lens radius of -0.2 becomes 0 and is not refused.
#define ZELVIN_KEYS_OF_PinholeCamera(X) \
  X(CameraUp, Float3, (0, 0, 0), Any, "", "") \
  X(CameraTarget, Float3, (0, 0, 0), Any, "", "") \
  X(CameraEye, Float3, (0, 0, 0), Any, "", "") \
  X(CameraAspect, Float1, (1), Any, "", "") \
  X(CameraFieldOfView, Float1, (64), Any, "", "") \
  X(CameraLensRadius, Float1, (0), Any, "negative becomes 0", "") \
  X(CameraFocalDistance, Float1, (), Any, "unset: the distance from eye to target", "")

// The view is square, so one extent stands in for the aspect ratio and field of view of the other
// cameras. An extent of 0 or -3 is raised to 2^-23, about 1.2e-7, which keeps the side length
// above zero without refusing the commit.
#define ZELVIN_KEYS_OF_ParallelCamera(X) \
  X(CameraUp, Float3, (0, 0, 0), Any, "", "") \
  X(CameraTarget, Float3, (0, 0, 0), Any, "", "") \
  X(CameraEye, Float3, (0, 0, 0), Any, "", "") \
  X(CameraExtent, Float1, (1), Any, "below 2^-23 becomes 2^-23", "")

// The order of the rows matters, because the later checks need the earlier values. The size gives
// the number of pixels the positions must cover, and the number of positions is then the measure
// for normals and flags. For a size of (4, 2) at least 8 positions are needed; if 10 are given, 8
// normals are too few although there are 8 pixels. The flags come as an array of one-byte bools,
// while the kernel entry takes ints, so the array cannot be passed on as it stands.
#define ZELVIN_KEYS_OF_BakingCamera(X) \
  X(BakeSize, Float2, (0, 0), Any, "", "") \
  X(BakePositions, Array, (), Any, "", "missing; not an array of float3; fewer elements than bake pixels") \
  X(BakeNormals, Array, (), Any, "", "not an array of float3, or fewer elements than the positions") \
  X(BakeValid, Array, (), Any, "", "not an array of bool1, or fewer elements than the positions")

// A second name for the pinhole table, so a change of a default or a range there holds here too.
// The two cameras' kernel entries also take the same parameter list.
#define ZELVIN_KEYS_OF_SphericalCamera(X) ZELVIN_KEYS_OF_PinholeCamera(X)

// The image has neither a default nor a refusal listed for the case that it is missing. The colour
// scale of (1, 1, 1) leaves the looked-up colours unchanged.
#define ZELVIN_KEYS_OF_NearestTexture(X) \
  X(TextureImage, Image, (), Any, "", "") \
  X(TextureColourScale, Float3, (1, 1, 1), Any, "", "")

// Shares the nearest-neighbour rows, since the two kinds differ in their kernel entries and not in
// what they read.
#define ZELVIN_KEYS_OF_BilinearTexture(X) ZELVIN_KEYS_OF_NearestTexture(X)

// The first five rows stand in the order of the parameters of Matte__new. The roughness takes any
// finite value on purpose, as its sign carries meaning: a rule such as Positive would shut out the
// negative values that select the other model. The generic rows come last, as in the other
// materials that use them.
#define ZELVIN_KEYS_OF_MatteMaterial(X) \
  X(Colour, Float3, (1, 1, 1), Any, "", "") \
  X(ColourTexture, Texture, (), Any, "", "") \
  X(ColourUvOffset, Float2, (0, 0), Any, "", "") \
  X(ColourUvScale, Float2, (1, 1), Any, "", "") \
  X(MatteRoughness, Float1, (0), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

#define ZELVIN_KEYS_OF_PlasticMaterial(X) \
  X(PlasticColour, Float3, (0.85, 0.85, 0.85), Any, "", "") \
  X(PlasticColourTexture, Texture, (), Any, "", "") \
  X(PlasticColourUvOffset, Float2, (0, 0), Any, "", "") \
  X(PlasticColourUvScale, Float2, (1, 1), Any, "", "") \
  X(SecondColour, Float3, (0.85, 0.85, 0.85), Any, "", "") \
  X(RefractiveIndex, Float1, (1.4), Positive, "", "") \
  X(Roughness, Float1, (0.01), Any, "0.2 × min(v, 1) when min(v, 1) > 0, else 0", "") \
  X(RoughnessTexture, Texture, (), Any, "", "") \
  X(RoughnessUvOffset, Float2, (0, 0), Any, "", "") \
  X(RoughnessUvScale, Float2, (1, 1), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// A fraction of 1.7 becomes 1 and one of -0.3 becomes 0. It is read before the flag because the
// flag depends on it: with a fraction of 0 the flag stays without effect even when it is set. A
// transmission colour such as (1, 1, 1.2) is refused and not clamped. Dielectric__new takes its
// arguments in another order than the rows, with each colour next to its index and the flag before
// the fraction.
#define ZELVIN_KEYS_OF_DielectricMaterial(X) \
  X(OuterRefractiveIndex, Float1, (1), Positive, "", "") \
  X(InnerRefractiveIndex, Float1, (1.4), Positive, "", "") \
  X(OuterTransmission, Float3, (1, 1, 1), WithinUnit, "", "") \
  X(InnerTransmission, Float3, (1, 1, 1), WithinUnit, "", "") \
  X(DielectricFraction, Float1, (0.5), Any, "min(v, 1), then at least 0", "") \
  X(DielectricFlag, Bool1, (0), Any, "in effect only when min(fraction, 1) > 0", "") \
  X(MediumTexture, Texture, (), Any, "", "") \
  X(MediumUvOffset, Float2, (0, 0), Any, "", "") \
  X(MediumUvScale, Float2, (1, 1), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The dielectric's rows with the roughness added in the middle. The table follows the order of
// reading, so it is written out and not built from the dielectric's list plus one row, and a
// change to a shared rule has to be made in both. The roughness is passed without the scaling that
// the plastic and the shiny metal apply.
#define ZELVIN_KEYS_OF_RoughDielectricMaterial(X) \
  X(OuterRefractiveIndex, Float1, (1), Positive, "", "") \
  X(InnerRefractiveIndex, Float1, (1.4), Positive, "", "") \
  X(OuterTransmission, Float3, (1, 1, 1), WithinUnit, "", "") \
  X(InnerTransmission, Float3, (1, 1, 1), WithinUnit, "", "") \
  X(Roughness, Float1, (0.01), Any, "", "") \
  X(DielectricFraction, Float1, (0.5), Any, "min(v, 1), then at least 0", "") \
  X(DielectricFlag, Bool1, (0), Any, "in effect only when min(fraction, 1) > 0", "") \
  X(MediumTexture, Texture, (), Any, "", "") \
  X(MediumUvOffset, Float2, (0, 0), Any, "", "") \
  X(MediumUvScale, Float2, (1, 1), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The second code of the dielectric needs a table under its own name, because tables are found by
// the name of the kind.
#define ZELVIN_KEYS_OF_DielectricMaterial2(X) ZELVIN_KEYS_OF_DielectricMaterial(X)

// The colour is read from the InnerTransmission key but under a looser rule than in the
// dielectric: (1.5, 1, 1) is accepted here and refused there. Thickness is read before the
// refractive index, while ThinDielectric__new takes the index first. As both are plain floats,
// swapping them would compile without a complaint.
#define ZELVIN_KEYS_OF_ThinDielectricMaterial(X) \
  X(InnerTransmission, Float3, (1, 1, 1), Any, "", "") \
  X(Thickness, Float1, (0.1), Any, "", "") \
  X(RefractiveIndex, Float1, (1.4), Positive, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The weights for A and C are divided by the sum of all three. With the defaults the sum is 0.6 +
// 0.05 + 0.45 = 1.1, so A is passed as about 0.545 and C as about 0.409. Negative weights are not
// refused as such, but they can cancel the others: 1, -1 and 0 add up to zero and refuse the
// commit. A sum very close to zero can still make a quotient overflow, which is why that is a
// refusal of its own.
#define ZELVIN_KEYS_OF_ThinSubsurfaceMaterial(X) \
  X(SubsurfaceWeightA, Float1, (0.6), Any, "divided by the sum of the three weights", "a zero sum of the weights; a non-finite quotient") \
  X(SubsurfaceWeightB, Float1, (0.05), Any, "", "") \
  X(SubsurfaceWeightC, Float1, (0.45), Any, "divided by the sum of the three weights", "a non-finite quotient") \
  X(Colour, Float3, (1, 1, 1), Any, "", "") \
  X(ColourTexture, Texture, (), Any, "", "") \
  X(ColourUvOffset, Float2, (0, 0), Any, "", "") \
  X(ColourUvScale, Float2, (1, 1), Any, "", "") \
  X(SubsurfaceSecondColour, Float3, (0.5, 0.5, 1), Any, "", "") \
  X(MatteRoughness, Float1, (0), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The colour is the one value the mirror has of its own. No texture row belongs to it, so a
// ColourTexture set on a mirror is not read.
#define ZELVIN_KEYS_OF_MirrorMaterial(X) \
  X(Colour, Float3, (1, 1, 1), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The refractive index is read as three floats from the key that other kinds read as one. A single
// float set there counts as a value of another type, so the default triple is used and no error is
// raised. The Positive rule holds per channel, so (1.7, 0, 0.7) is refused. The roughness goes to
// the kernel unscaled, which means that the same number is rougher here than on the plastic.
#define ZELVIN_KEYS_OF_MetalMaterial(X) \
  X(Colour, Float3, (0.90091, 0.91537, 0.92006), Any, "", "") \
  X(ColourTexture, Texture, (), Any, "", "") \
  X(ColourUvOffset, Float2, (0, 0), Any, "", "") \
  X(ColourUvScale, Float2, (1, 1), Any, "", "") \
  X(RefractiveIndex, Float3, (1.768, 1.015192, 0.72122), Positive, "", "") \
  X(Absorption, Float3, (7.9819, 6.6273, 5.7556), Any, "", "") \
  X(Roughness, Float1, (0.1), Any, "", "") \
  X(RoughnessTexture, Texture, (), Any, "", "") \
  X(RoughnessUvOffset, Float2, (0, 0), Any, "", "") \
  X(RoughnessUvScale, Float2, (1, 1), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// Some values are changed on their way to the kernel. PaintValue4 is passed as its reciprocal, so
// 0.01 becomes 100; zero is refused, and so is a value as small as 1e-40, whose inverse is beyond
// the float range. A PaintValue7 of 0.1 becomes 25.6, the same as leaving it unset, so the unset
// number must not be multiplied again. The default coat colour, (1, 0, 0), is not above 1
// everywhere, so a negative PaintValue2 is refused unless the coat colour is changed as well.
#define ZELVIN_KEYS_OF_MetallicPaintMaterial(X) \
  X(PaintBaseColour, Float3, (0.95, 0.95, 0.95), Any, "", "a channel above 1 with a positive coat thickness") \
  X(PaintValue2, Float1, (0.1), Any, "", "negative when the coat colour is not above 1 everywhere") \
  X(PaintValue3, Float1, (1.45), Positive, "", "") \
  X(PaintValue4, Float1, (0.01), NonZero, "passed as 1 / v", "a non-finite inverse") \
  X(PaintFlakeColour, Float3, (1, 1, 1), Any, "", "") \
  X(PaintValue6, Float1, (0), Any, "", "") \
  X(PaintValue7, Float1, (), Any, "passed as 256 × v when set; unset 25.6 as it is", "") \
  X(PaintValue8, Float1, (1), Any, "", "") \
  X(PaintValue9, Float1, (1), Any, "", "") \
  X(PaintCoatColour, Float3, (1, 0, 0), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// Both colours are passed at half their value, so a channel set to 0.8 reaches the kernel as 0.4.
// Roughness ends up between 0 and 0.4: 0.5 becomes 0.2, 2 becomes 0.4 and -1 becomes 0. The
// refractive index is read before the roughness, but ShinyMetal__new takes the roughness first,
// and both are floats that could be swapped unnoticed.
#define ZELVIN_KEYS_OF_ShinyMetalMaterial(X) \
  X(ShinyColour, Float3, (0.5, 0.42, 0.35), Any, "passed halved", "") \
  X(ShinySecondColour, Float3, (0.5, 0.44, 0.42), Any, "passed halved", "") \
  X(RefractiveIndex, Float1, (1.4), Positive, "", "") \
  X(ShinyRoughness, Float1, (0.5), Any, "0.4 × min(v, 1) when min(v, 1) > 0, else 0", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// Uses its own texture keys, 0x13c to 0x13e, so a ColourTexture meant for the matte is not picked
// up here. There is no colour row, which leaves the texture as the source of the base colour.
#define ZELVIN_KEYS_OF_TexturedMatteMaterial(X) \
  X(TexturedMatteTexture, Texture, (), Any, "", "") \
  X(TexturedMatteUvOffset, Float2, (0, 0), Any, "", "") \
  X(TexturedMatteUvScale, Float2, (1, 1), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The number in a key's name is the position of the value in the parameter list of Obj__new, and
// the rows keep that order: a texture, then the value that goes with it. The entry takes the plain
// values by pointer, so ObjValue2 and ObjValue8 are passed as the address of one float, not of
// three. The generic rows are missing on purpose. An opacity, bump or normal map set through the
// shared keys has no effect, and the bump map is ObjTexture9. The default 1e+01 is 10.
#define ZELVIN_KEYS_OF_ObjMaterial(X) \
  X(ObjTexture1, Texture, (), Any, "", "") \
  X(ObjValue2, Float1, (1), Any, "", "") \
  X(ObjTexture3, Texture, (), Any, "", "") \
  X(ObjColour4, Float3, (1, 1, 1), Any, "", "") \
  X(ObjTexture5, Texture, (), Any, "", "") \
  X(ObjColour6, Float3, (0, 0, 0), Any, "", "") \
  X(ObjTexture7, Texture, (), Any, "", "") \
  X(ObjValue8, Float1, (1e+01), Any, "", "") \
  X(ObjTexture9, Texture, (), Any, "", "")

// The fourth creator value is read before the third. Both are floats with a default of 0, so a
// bridge that passed them in the order of reading would compile and go wrong only once a host set
// one of them.
#define ZELVIN_KEYS_OF_VelvetMaterial(X) \
  X(Colour, Float3, (1, 1, 1), Any, "", "") \
  X(VelvetHorizonColour, Float3, (1, 1, 1), Any, "", "") \
  X(VelvetValue4, Float1, (0), Any, "", "") \
  X(VelvetValue3, Float1, (0), Any, "", "") \
  ZELVIN_GENERIC_MATERIAL_KEYS(X)

// The kernel object is made without arguments, so these values reach it through the updater, on
// the first commit as well as on later ones. EmitterValue4 is read before EmitterValue3, the
// reverse of their order in the updater, and their defaults differ: 1 and 0. The opacity rows are
// used without the bump and normal rows, and the light depth cap is read before them.
#define ZELVIN_KEYS_OF_EmitterMaterial(X) \
  X(EmitterRadiance, Float3, (1, 1, 1), Any, "", "") \
  X(MediumTexture, Texture, (), Any, "", "") \
  X(MediumUvOffset, Float2, (0, 0), Any, "", "") \
  X(MediumUvScale, Float2, (1, 1), Any, "", "") \
  X(EmitterValue4, Float1, (1), Any, "", "") \
  X(EmitterValue3, Float1, (0), Any, "", "") \
  X(LightDepthCap, Bool1, (0), Any, "", "") \
  ZELVIN_OPACITY_MAP_KEYS(X)

// Gives the second code of the thin dielectric a table under its own name, with the rows of the
// first.
#define ZELVIN_KEYS_OF_ThinDielectricMaterial2(X) ZELVIN_KEYS_OF_ThinDielectricMaterial(X)

// Two arrays are required, positions and triangles. The others may be missing, but when one is
// given it must have the stated element type: normals as float4 refuse the commit although they
// contain three usable floats. The second texture coordinates are read after the first because
// they take their place when given. Triangle indices have to be int3, so a flat array of single
// ints is refused.
#define ZELVIN_KEYS_OF_TriangleMesh(X) \
  X(MeshPositions, Array, (), Any, "", "missing or not an array of float3") \
  X(MeshMotion, Array, (), Any, "", "not an array of float3") \
  X(MeshNormals, Array, (), Any, "", "not an array of float3") \
  X(MeshTexCoords, Array, (), Any, "", "not an array of float2") \
  X(MeshTexCoords2, Array, (), Any, "replaces MeshTexCoords when given", "not an array of float2") \
  X(MeshTriangles, Array, (), Any, "", "missing or not an array of int3")

// With nothing set, the three corners fall on the origin and the triangle has no area, so a host
// has to set them. The triangle light reads its corners from the same three keys.
#define ZELVIN_KEYS_OF_SingleTriangle(X) \
  X(TriangleCorner0, Float3, (0, 0, 0), Any, "", "") \
  X(TriangleCorner1, Float3, (0, 0, 0), Any, "", "") \
  X(TriangleCorner2, Float3, (0, 0, 0), Any, "", "")

// Rings and segments have no usable default, because 0 is below the lowest allowed count. The
// limit on the vertex count ties the two together: 65536 rings of 65536 segments would be about
// 2^32 vertices, while an int ends at 2^31 - 1, although either number alone would pass. The
// radius is not checked in that way, and left unset it is 0.
#define ZELVIN_KEYS_OF_Sphere(X) \
  X(SphereCentre, Float3, (0, 0, 0), Any, "", "") \
  X(SphereMotion, Float3, (0, 0, 0), Any, "", "") \
  X(SphereRadius, Float1, (0), Any, "", "") \
  X(SphereRings, Int1, (0), Any, "", "below 1 (the default too: set it, e.g. 48), or a vertex count past the int range") \
  X(SphereSegments, Int1, (0), Any, "", "below 1 (the default too: set it, e.g. 96), or a vertex count past the int range")

// Reads two rows and shares none with the tracers. The depth defaults to 1 here and to 10 there,
// so the same unset key means something else once the renderer is changed.
#define ZELVIN_KEYS_OF_DebugRenderer(X) \
  X(MaxDepth, Int1, (1), Any, "", "") \
  X(SamplesPerPixel, Int1, (1), Any, "", "")

// Passes the empty list for the shininess slot. The bare macro name is not expanded until the
// tracers' list puts (X) behind it, and then it leaves nothing. The table therefore has no
// RefractiveIndex row, and a table printed from it does not offer the key.
#define ZELVIN_KEYS_OF_PathTracer(X) ZELVIN_TRACER_KEYS(X, ZELVIN_NO_KEYS)

// Fills the slot that the plain path tracer leaves empty, which puts the shininess row between the
// ground rows and the integrator flags. That is the one difference between the two tables.
#define ZELVIN_KEYS_OF_MisPathTracer(X) ZELVIN_TRACER_KEYS(X, ZELVIN_GROUND_SHININESS_KEY)

// Follows the multiple importance sampling tracer row by row, so a key added there also appears
// here and in the VPL table, which is built on the same list.
#define ZELVIN_KEYS_OF_FastPathTracer(X) ZELVIN_KEYS_OF_MisPathTracer(X)

// Puts the two depths of its own before the tracers' rows. MaxDepth still comes with those rows,
// so the kind has three depth keys, with defaults of 3, 3 and 10. The shared row for the ray
// epsilon holds a different unset value for this kind.
#define ZELVIN_KEYS_OF_VplRenderer(X) \
  X(VplFirstDepth, Int1, (3), Any, "", "") \
  X(VplSecondDepth, Int1, (3), Any, "", "") \
  ZELVIN_KEYS_OF_MisPathTracer(X)

// The defaults 700 and 1000 give a depth scale of 1 / 300, about 0.0033. A near distance of 0, or
// a far one that is not beyond the near one, falls back to 0.01 and does not refuse the commit.
// Mode codes are mapped in two runs that leave 8 free for the rest: 0xc002 becomes 2, 0xf000
// becomes 9, 0xf005 becomes 14, and 0xc008 becomes 8. There are no rows for samples, filter or
// crop window, so those keys have no effect here.
#define ZELVIN_KEYS_OF_ElementTracer(X) \
  ZELVIN_TRACER_DEPTH_KEYS(X) \
  X(DepthNear, Float1, (7e+02), Any, "depth scale 1 / (far - near) when far > near > 0, else 0.01", "") \
  X(DepthFar, Float1, (1e+03), Any, "depth scale 1 / (far - near) when far > near > 0, else 0.01", "") \
  X(ElementMode, Int1, (), Any, "0xc000 to 0xc007 become 0 to 7, 0xf000 to 0xf005 become 9 to 14, any other or unset 8", "") \
  X(BackgroundImage, Image, (), Any, "", "")
// The colour defaults to black, so the intensity alone gives no light and a host has to set the
// colour. Two finite values can still refuse the commit: 1e30 times 1e30 is beyond the float
// range, and the product is what is checked.
#define ZELVIN_KEYS_OF_AmbientLight(X) \
  X(LightIntensity, Float1, (1), Any, "multiplied into the colour", "a non-finite product with the colour") \
  X(LightColour, Float3, (0, 0, 0), Any, "", "")

// Without any settings the light sits at the origin and passes 50 × (1, 1, 1) to the kernel. The
// intensity has no place of its own in PointLight__new, which takes the position and the finished
// product.
#define ZELVIN_KEYS_OF_PointLight(X) \
  X(LightPosition, Float3, (0, 0, 0), Any, "", "") \
  X(LightIntensity, Float1, (5e+01), Any, "multiplied into the colour", "a non-finite product with the colour") \
  X(LightColour, Float3, (1, 1, 1), Any, "", "")

// The angles have no single default, which is why their column is empty: unset, they are 5 and 25
// when the kernel light is made, but 0 and 0 when it is updated. A host that means to commit the
// light again should set both angles and not count on the first pair. The direction defaults to a
// zero vector and has to be set as well.
#define ZELVIN_KEYS_OF_SpotLight(X) \
  X(LightPosition, Float3, (0, 0, 0), Any, "", "") \
  X(LightDirection, Float3, (0, 0, 0), Any, "", "") \
  X(LightIntensity, Float1, (1), Any, "multiplied into the colour", "a non-finite product with the colour") \
  X(LightColour, Float3, (1, 1, 1), Any, "", "") \
  X(SpotInnerAngle, Float1, (), Any, "unset: 5 at creation, 0 at update", "") \
  X(SpotOuterAngle, Float1, (), Any, "unset: 25 at creation, 0 at update", "")

// The default product is 5 × (1, 1, 1), so this light shines as soon as a direction is set. It has
// no position row, and a LightPosition set on it is not read.
#define ZELVIN_KEYS_OF_DirectionalLight(X) \
  X(LightDirection, Float3, (0, 0, 0), Any, "", "") \
  X(LightIntensity, Float1, (5), Any, "multiplied into the colour", "a non-finite product with the colour") \
  X(LightColour, Float3, (1, 1, 1), Any, "", "")

// Unlike the directional light, this one has a black default colour, so a direction alone gives no
// light. The angular size is in degrees and defaults to 0, a light without extent. The intensity
// is multiplied in before the kernel call, and DistantLight__new receives the product.
#define ZELVIN_KEYS_OF_DistantLight(X) \
  X(LightDirection, Float3, (0, 0, 0), Any, "", "") \
  X(LightIntensity, Float1, (1), Any, "multiplied into the colour", "a non-finite product with the colour") \
  X(LightColour, Float3, (0, 0, 0), Any, "", "") \
  X(DistantAngularSize, Float1, (0), Any, "", "")

// The image is required, and there is no white substitute as there is for the backplate.
// Brightness is set through EnvironmentColour, since neither LightIntensity nor LightColour is
// read. The frame must have an inverse; its default is the identity, which leaves the environment
// unturned. The bridge passes it on as three axes and a point.
#define ZELVIN_KEYS_OF_HdriLight(X) \
  X(LightFrame, Transform, (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0), Invertible, "", "") \
  X(EnvironmentColour, Float3, (1, 1, 1), Any, "", "") \
  X(EnvironmentImage, Image, (), Any, "", "missing") \
  X(EnvironmentFlag, Bool1, (0), Any, "", "")

// The radiance comes from EnvironmentColour and defaults to black, and LightColour and
// LightIntensity are not read. A host has to set the three corners and this colour to get any
// light. The corners use the keys of the single triangle shape.
#define ZELVIN_KEYS_OF_TriangleLight(X) \
  X(TriangleCorner0, Float3, (0, 0, 0), Any, "", "") \
  X(TriangleCorner1, Float3, (0, 0, 0), Any, "", "") \
  X(TriangleCorner2, Float3, (0, 0, 0), Any, "", "") \
  X(EnvironmentColour, Float3, (0, 0, 0), Any, "", "")

// Units are mixed: elevation and azimuth are set in degrees, the lowest angle in radians. An
// elevation of 45 becomes about 0.785, while the unset value is already in radians and must not be
// converted again. A lowest angle of 4 is cut to pi, and a brightness of 1.5 below the horizon to
// 1. Turbidity is a float key but has to fit into an int. The sun direction, sky image and sun
// colour that SkyModelLight__new takes have no rows, because they are computed from these values,
// and so finite settings can still be refused.
#define ZELVIN_KEYS_OF_SkyModelLight(X) \
  X(LightFrame, Transform, (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0), Invertible, "", "") \
  X(SkyTurbidity, Float1, (3), Any, "", "outside the int range; a non-finite sun colour") \
  X(SkyIntensity, Float1, (1), Any, "", "a non-finite sky radiance") \
  X(SunIntensity, Float1, (1), Any, "", "a non-finite product with the sun colour") \
  X(SunElevation, Float1, (), Any, "degrees to radians; unset: 0.31415927 radians (18 degrees)", "") \
  X(SunAzimuth, Float1, (0), Any, "degrees to radians", "") \
  X(SkyGroundAlbedo, Float3, (0.3, 0.3, 0.3), Any, "", "") \
  X(SkyFlag, Bool1, (1), Any, "", "") \
  X(SkyLowestAngle, Float1, (3.1415927), Any, "clamped to [0, pi]", "") \
  X(SkyBelowHorizon, Float1, (0.5), Any, "clamped to [0, 1]", "")

// A full profile has 1024 × 512 = 524288 values, and a shorter one is refused and not padded. The
// position has its own row beside the frame, and the kernel entry takes both. The intensity
// default, 5e+01, is 50, as for the point light.
#define ZELVIN_KEYS_OF_IesPointLight(X) \
  X(LightFrame, Transform, (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0), Invertible, "", "") \
  X(LightPosition, Float3, (0, 0, 0), Any, "", "") \
  X(LightIntensity, Float1, (5e+01), Any, "multiplied into the colour", "a non-finite product with the colour") \
  X(LightColour, Float3, (1, 1, 1), Any, "", "") \
  X(IesProfile, Ies, (), Any, "", "missing; less than a full 1024 × 512 profile; non-finite values")

// A gamma of 0 or below refuses the commit; the default of 1 stands for no correction. Vignetting
// is off until it is set.
#define ZELVIN_KEYS_OF_DefaultToneMapper(X) \
  X(Gamma, Float1, (1), Positive, "", "") \
  X(Vignetting, Bool1, (0), Any, "", "")

// Starts with the two rows of the default tone mapper, but they are written out again, so a change
// to one table does not reach the other. The blend flag is on by default, unlike the vignetting
// flag, so a host has to set it to false to switch the blending off.
#define ZELVIN_KEYS_OF_FilmicToneMapper(X) \
  X(Gamma, Float1, (1), Positive, "", "") \
  X(Vignetting, Bool1, (0), Any, "", "") \
  X(Exposure, Float1, (2), Any, "", "") \
  X(CoverageBlend, Bool1, (1), Any, "", "")

// In these rows the updater takes the creator's parameters behind a leading pointer to the
// material. The emitter is the exception: its creator takes nothing and its updater takes the
// values. A parameter list stands in brackets so that its commas do not split it into several
// macro arguments. Prototypes are made from these lists, so order and types must match the
// kernel's definitions. Many neighbours are plain floats, and a swapped pair would still compile.
#define ZELVIN_MATERIAL_KINDS(M, X) \
  M(X, MatteMaterial, Matte, Matte__new, \
    (const float* colour, void* texture, const float* offset, const float* scale, float value), \
    Matte__Update, \
    (void* material, const float* colour, void* texture, const float* offset, const float* scale, float value)) \
  M(X, PlasticMaterial, Plastic, Plastic__new, \
    (const float* colour, void* texture, const float* offset, const float* scale, const float* colour2, float ior, \
     float roughness, void* roughnessTexture, const float* roughnessOffset, const float* roughnessScale), \
    Plastic__Update, \
    (void* material, const float* colour, void* texture, const float* offset, const float* scale, \
     const float* colour2, float ior, float roughness, void* roughnessTexture, const float* roughnessOffset, \
     const float* roughnessScale)) \
  M(X, DielectricMaterial, Dielectric, Dielectric__new, \
    (float outerIor, const float* outerColour, float innerIor, const float* innerColour, bool flag, float fraction, \
     void* texture, const float* offset, const float* scale), \
    Dielectric__Update, \
    (void* material, float outerIor, const float* outerColour, float innerIor, const float* innerColour, bool flag, \
     float fraction, void* texture, const float* offset, const float* scale)) \
  M(X, RoughDielectricMaterial, RoughDielectric, RoughDielectric__new, \
    (float outerIor, const float* outerColour, float innerIor, const float* innerColour, float roughness, bool flag, \
     float fraction, void* texture, const float* offset, const float* scale), \
    RoughDielectric__Update, \
    (void* material, float outerIor, const float* outerColour, float innerIor, const float* innerColour, \
     float roughness, bool flag, float fraction, void* texture, const float* offset, const float* scale)) \
  M(X, ThinDielectricMaterial, ThinDielectric, ThinDielectric__new, (const float* colour, float ior, float thickness), \
    ThinDielectric__Update, (void* material, const float* colour, float ior, float thickness)) \
  M(X, ThinSubsurfaceMaterial, ThinSSS, ThinSSS__new, \
    (float a, float b, float c, const float* colour, void* texture, const float* offset, const float* scale, \
     const float* colour2, float value), \
    ThinSSS__Update, \
    (void* material, float a, float b, float c, const float* colour, void* texture, const float* offset, \
     const float* scale, const float* colour2, float value)) \
  M(X, MirrorMaterial, Mirror, Mirror__new, (const float* colour), \
    Mirror__Update, (void* material, const float* colour)) \
  M(X, MetalMaterial, Metal, Metal__new, \
    (const float* colour, void* texture, const float* offset, const float* scale, const float* eta, const float* k, \
     float roughness, void* roughnessTexture, const float* roughnessOffset, const float* roughnessScale), \
    Metal__Update, \
    (void* material, const float* colour, void* texture, const float* offset, const float* scale, const float* eta, \
     const float* k, float roughness, void* roughnessTexture, const float* roughnessOffset, \
     const float* roughnessScale)) \
  M(X, MetallicPaintMaterial, MetallicPaint, MetallicPaint__new, \
    (const float* c1, float f2, float f3, float f4, const float* c5, float f6, float f7, float f8, float f9, \
     const float* c10), \
    MetallicPaint__Update, \
    (void* material, const float* c1, float f2, float f3, float f4, const float* c5, float f6, float f7, float f8, \
     float f9, const float* c10)) \
  M(X, ShinyMetalMaterial, ShinyMetal, ShinyMetal__new, \
    (const float* colour, const float* colour2, float roughness, float ior), \
    ShinyMetal__Update, (void* material, const float* colour, const float* colour2, float roughness, float ior)) \
  M(X, TexturedMatteMaterial, MatteTextured, MatteTextured__new, \
    (void* texture, const float* offset, const float* scale), \
    MatteTextured__Update, (void* material, void* texture, const float* offset, const float* scale)) \
  M(X, ObjMaterial, Obj, Obj__new, \
    (void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture, const float* ks, \
     void* nsTexture, const float* ns, void* bumpTexture), \
    Obj__Update, \
    (void* material, void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture, \
     const float* ks, void* nsTexture, const float* ns, void* bumpTexture)) \
  M(X, VelvetMaterial, Velvet, Velvet__new, (const float* colour, const float* horizon, float a, float b), \
    Velvet__Update, (void* material, const float* colour, const float* horizon, float a, float b)) \
  M(X, EmitterMaterial, Emitter, Emitter__Create, (), \
    Emitter__Update, \
    (void* material, const float* radiance, float a, float b, void* texture, const float* offset, const float* scale))

// Rows without entries, so that going over this list does not declare the same kernel functions a
// second time. A switch over type codes has to expand this list as well as the one above, or the
// codes 0x7004 and 0x700f find no bridge.
#define ZELVIN_MATERIAL_ALIASES(M, X) \
  M(X, DielectricMaterial2, Dielectric) \
  M(X, ThinDielectricMaterial2, ThinDielectric)

// The entry names are given in full and must not be put together from the kind: the sky model's
// updater is spelt SkyModelLight_Update, with a single underscore, and HdriLight goes with
// HDRILight__new. Frames arrive as three axes and a point. Scalars are passed by value for the
// spot and distant lights but by pointer for the sky model, so a call copied from one light to
// another needs its arguments checked.
#define ZELVIN_LIGHT_KINDS(M, X) \
  M(X, AmbientLight, AmbientLight, AmbientLight__new, (const float* radiance), \
    AmbientLight__Update, (void* light, const float* radiance)) \
  M(X, PointLight, PointLight, PointLight__new, (const float* position, const float* power), \
    PointLight__Update, (void* light, const float* position, const float* power)) \
  M(X, SpotLight, SpotLight, SpotLight__new, \
    (const float* position, const float* direction, const float* power, float angle1, float angle2), \
    SpotLight__Update, \
    (void* light, const float* position, const float* direction, const float* power, float angle1, float angle2)) \
  M(X, DirectionalLight, DirectionalLight, DirectionalLight__new, (const float* direction, const float* radiance), \
    DirectionalLight__Update, (void* light, const float* direction, const float* radiance)) \
  M(X, DistantLight, DistantLight, DistantLight__new, (const float* direction, const float* radiance, float angle), \
    DistantLight__Update, (void* light, const float* direction, const float* radiance, float angle)) \
  M(X, HdriLight, HDRILight, HDRILight__new, \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* colour, void* image, bool flag), \
    HDRILight__Update, \
    (void* light, const float* vx, const float* vy, const float* vz, const float* p, const float* colour, void* image, \
     bool flag)) \
  M(X, TriangleLight, TriangleLight, TriangleLight__new, \
    (const float* a, const float* b, const float* c, const float* radiance), \
    TriangleLight__Update, (void* light, const float* a, const float* b, const float* c, const float* radiance)) \
  M(X, SkyModelLight, SkyModelLight, SkyModelLight__new, \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* turbidity, const float* albedo, \
     const float* skyIntensity, const float* sunIntensity, const float* elevation, const float* azimuth, \
     const bool* flag, const float* sunDirection, void* skyImage, const float* sunColour), \
    SkyModelLight_Update, \
    (void* light, const float* vx, const float* vy, const float* vz, const float* p, const float* turbidity, \
     const float* albedo, const float* skyIntensity, const float* sunIntensity, const float* elevation, \
     const float* azimuth, const bool* flag, const float* sunDirection, void* skyImage, const float* sunColour)) \
  M(X, IesPointLight, IESPointLight, IESPointLight__new, \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* position, const float* power, \
     void* helper), \
    IESPointLight__Update, \
    (void* light, const float* vx, const float* vy, const float* vz, const float* p, const float* position, \
     const float* power, void* helper))

// Scalars go by pointer here, apart from the baking camera's count. Aspect ratio, field of view
// and lens radius are all const float pointers, so the compiler cannot tell them apart and the
// order has to be kept by hand. It differs from the order of reading, in which the focal distance
// comes last. The multi-camera has no row, as another device operation makes it.
#define ZELVIN_CAMERA_KINDS(M, X) \
  M(X, PinholeCamera, PinHoleCamera, PinHoleCamera__new, \
    (const float* up, const float* to, const float* from, const float* distance, const float* aspect, \
     const float* fov, const float* lensRadius), \
    PinHoleCamera__Update, \
    (void* camera, const float* up, const float* to, const float* from, const float* distance, const float* aspect, \
     const float* fov, const float* lensRadius)) \
  M(X, ParallelCamera, ParallelCamera, ParallelCamera__new, \
    (const float* up, const float* to, const float* from, const float* extent), \
    ParallelCamera__Update, (void* camera, const float* up, const float* to, const float* from, const float* extent)) \
  M(X, BakingCamera, BakingCamera, BakingCamera__new, \
    (const float* size, const float* positions, const float* normals, const int* valid, int count), \
    BakingCamera__Update, \
    (void* camera, const float* size, const float* positions, const float* normals, const int* valid, int count)) \
  M(X, SphericalCamera, SphericalCamera, SphericalCamera__new, \
    (const float* up, const float* to, const float* from, const float* distance, const float* aspect, \
     const float* fov, const float* lensRadius), \
    SphericalCamera__Update, \
    (void* camera, const float* up, const float* to, const float* from, const float* distance, const float* aspect, \
     const float* fov, const float* lensRadius))

// Both rows have the same signature, and the entry name alone decides how the texture is filtered.
// The entry names are shorter than the bridge names: NearestNeighbor__new belongs to the bridge
// NearestNeighborTexture.
#define ZELVIN_TEXTURE_KINDS(M, X) \
  M(X, NearestTexture, NearestNeighborTexture, NearestNeighbor__new, (void* image, const float* scale), \
    NearestNeighbor__Update, (void* texture, void* image, const float* scale)) \
  M(X, BilinearTexture, BilinearTexture, Bilinear__new, (void* image, const float* scale), \
    Bilinear__Update, (void* texture, void* image, const float* scale))

// The filmic kind goes by another name on the kernel side, Uncharted2ToneMapper, so a search for
// the kind's name does not find its bridge. Floats and flags are passed by pointer, and a bridge
// needs variables that hold them during the call.
#define ZELVIN_TONEMAPPER_KINDS(M, X) \
  M(X, DefaultToneMapper, DefaultToneMapper, DefaultToneMapper__new, (const float* gamma, const bool* vignetting), \
    DefaultToneMapper__Update, (void* toneMapper, const float* gamma, const bool* vignetting)) \
  M(X, FilmicToneMapper, Uncharted2ToneMapper, Uncharted2ToneMapper__new, \
    (const float* gamma, const bool* vignetting, const float* exposure, const bool* blend), \
    Uncharted2ToneMapper__Update, \
    (void* toneMapper, const float* gamma, const bool* vignetting, const float* exposure, const bool* blend))

// These rows stop at the bridge, without entries or parameter lists, so a prototype for a shape
// cannot be made from them. TriangleMesh is the kind whose bridge has a different name.
#define ZELVIN_SHAPE_KINDS(M, X) \
  M(X, TriangleMesh, SimdTriangleMesh) \
  M(X, SingleTriangle, Triangle) \
  M(X, Sphere, Sphere)

// As with the shapes, a row gives the kind and its bridge and nothing about kernel calls. The kind
// VplRenderer belongs to the bridge called VPL; the other bridges have the name of their kind.
#define ZELVIN_RENDERER_KINDS(M, X) \
  M(X, DebugRenderer, DebugRenderer) \
  M(X, PathTracer, PathTracer) \
  M(X, MisPathTracer, MisPathTracer) \
  M(X, FastPathTracer, FastPathTracer) \
  M(X, VplRenderer, VPL) \
  M(X, ElementTracer, ElementTracer)

// The last column is the number of channels times the size of one: 3 × 1, 4 × 1, 3 × 4 and 4 × 4
// bytes. A 640 × 480 RGB float image therefore takes 640 × 480 × 12 = 3686400 bytes. A wrong
// number here would give a wrong size for the pixel data although the right creator is called.
#define ZELVIN_IMAGE_KINDS(M, X) \
  M(X, ImageRgb8, Image3c__new, 3) \
  M(X, ImageRgba8, Image3ca__new, 4) \
  M(X, ImageRgbFloat, Image3f__new, 12) \
  M(X, ImageRgbaFloat, Image3fa__new, 16)

// Uses the image codes again with other creators, so the operation and not the code decides
// whether an image or a swap chain is made. ImageRgbaFloat has no row: it is valid for an image
// but not for a frame buffer, in line with the operations named in the list of kinds.
#define ZELVIN_FRAMEBUFFER_KINDS(M, X) \
  M(X, ImageRgb8, SwapChainRGB8__new, 3) \
  M(X, ImageRgba8, SwapChainRGBA8__new, 4) \
  M(X, ImageRgbFloat, SwapChainRGBFloat32__new, 12)
// clang-format on
