// Calls every native of the API, as the reference describes it, with arguments and at moments that no game should
// choose. Mostly there is nothing to compare: the checks are those of the sanitizer build.

#include "support/bindings/binding_test.h"
#include "support/bindings/bound_game.h"

#include <cstring>
#include <map>
#include <random>
#include <set>

namespace {

using Function = ScriptReference::Function;
using Expressions = std::vector<std::string>;

/// Fills `live` with objects of every kind, by the name of the kind.
constexpr const char* populate = R"nut(
    Inf <- 1e30 * 1e30; NaN <- Inf - Inf
    function Filled(m, value) {
        for (local i = 0; i < (m instanceof Matrix3 ? 3 : 4); ++i) m.SetRow(i, Vector(value, value, value))
        return m
    }
    function TextParameters(n) { return {size = n, color = n, align = n, format = n, tracking = n, heading = n} }
    function Handler(...) { ::OnEvent("handler", null) }

    local level = ProjectInstantiateScene(g_project, "level.nms", 1), scene = ProjectSceneGetInstance(level)
    local menu = ProjectInstantiateScene(g_project, "menu.nms", 1), ui = ProjectSceneGetInstance(menu)
    owned <- {scene = ProjectNewScene(g_project), picture = PictureNew(), file = MetafileNew(), record = SceneRecordNew()}
    SceneFromFile(owned.scene, "level.nms"); SceneSetup(owned.scene); SceneReset(owned.scene); SceneSetGlobal(owned.scene)
    MetafileLoad(owned.file, "box.nmg"); SceneRecordSnapshot(scene, owned.record)

    local items = ["crate", "ball", "camera", "lamp", "zone"].map(@(name) SceneFindItem(scene, name))
    local geometry = ItemGetGeometry(items[0]), texture = EngineLoadTexture(g_engine, "red.tga")
    local canvas = EngineCreateCanvasTexture(g_engine, 8, 8), road = SceneFindAIPath(scene, "road")
    local material = GeometryGetMaterialFromIndex(geometry, 0)
    MaterialStageSetChannel(material, 0, 1); MaterialChannelSetTexture(material, texture, 1)
    ItemMotionSlotSet(items[0], 1, ItemGetMotion(items[0], "slide"), 0.0, 0.0, 1.0, 0.001)

    local window = UIAddWindow(ui, 1, 0, 0, 40, 40), sizer = UIAddVerticalSizerWidget(ui, 2)
    local container = UIAddContainerWidget(ui, 3), text = UIAddStaticTextWidget(ui, 4, "a", "")
    local check = UIAddCheckWidget(ui, 5, "a", "", true), bitmap = UIAddBitmapWidget(ui, 6, "red.tga")
    local drawing = UIAddCanvasWidget(ui, 7, 4, 4), spacer = UIAddSpacerWidget(ui, 8)
    WindowSetBaseWidget(window, sizer); ContainerAddWidget(container, bitmap, 0.0, 0.0, 1.0, 1.0)
    foreach (widget in [container, text, check, drawing]) SizerAddWidget(sizer, widget)
    for (local event = 0; event <= EventUnshade; ++event) WindowSetEventHandler(window, event, Handler)

    live <- {
        Engine = [g_engine], Renderer = [g_render], Mixer = [g_mixer], Project = [g_project]
        ResourceSet = [EngineGetResourceSet(g_engine), EngineNewResourceSet(g_engine)]
        ProjectScene = [level, menu], ProjectLayer = ProjectGetSceneLayerList(g_project, level)
        Scene = [scene, g_scene], SceneRecord = [owned.record, SceneRecordNew()], Path = [road]
        SceneGroup = [SceneFindGroup(scene, "props"), SceneFindGroup(g_scene, "props")]
        Item = items, Camera = [ItemCastToCamera(items[2])], Light = [ItemCastToLight(items[3])]
        Object = [ItemCastToObject(items[0]), ItemCastToObject(SceneFindItem(g_scene, "flag"))]
        Motion = [ItemGetMotion(items[0], "slide"), AIPathGetMotion(road)]
        CollisionShape = [ItemGetShapeFromIndex(items[1], 0), ItemAddCollisionShape(items[0])]
        PhysicConstraint = [SceneFindConstraint(scene, "pin")]
        Geometry = [geometry, EngineLoadGeometry(g_engine, "missing")], Material = [material]
        Texture = [texture, canvas], Sound = [EngineLoadSound(g_engine, "red.tga")]
        Picture = [EngineLoadPicture(g_engine, "red.tga"), owned.picture, TextureGetPicture(canvas), CanvasWidgetLock(drawing)]
        RasterFont = [RendererLoadWriterFont(g_render, "font.nml", "font")], HID = [DeviceAny()]
        Metafile = [owned.file, MetafileNew()]
        Metatag = [MetafileGetRoots(owned.file)[0], MetafileAddRootWithValue(owned.file, "a", 1)]
        WindowSystem = [ui, SceneGetUI(scene)]
        Window = [window, UIAddSprite(ui, 9, texture, 0, 0, 8, 8), UIAddWindow(SceneGetUI(scene), 10, 0, 0, 8, 8)]
        Widget = [CastToWidget(text), CastToWidget(sizer)], BaseSizer = [sizer], ContainerWidget = [container]
        TextWidget = [text], CheckWidget = [check], BitmapWidget = [bitmap], CanvasWidget = [drawing], SpacerWidget = [spacer]
    }
    items.append(SceneFindItem(g_scene, "ball"))
    live.Raytracer <- [EngineNewRaytracer(g_engine)]; RaytracerSetScene(live.Raytracer[0], scene)
    live.Undefined <- [text, sizer, container, spacer]

    // Deletes all that a script can.
    function Wreck() {
        foreach (scene in live.Scene) SceneDeleteContent(scene)
        foreach (scene in live.ProjectScene) ProjectUnloadScene(g_project, scene)
        EngineDeleteAllResources(g_engine); DeviceDelete(live.HID[0])
        foreach (file in live.Metafile) MetafileLoad(file, "font.nml")
        owned.clear()
    }
)nut";

/// The first value of each type is an ordinary one.
const std::map<std::string, Expressions> values = {
    {"bool", {"true", "false"}},
    {"int", {"1", "0", "-1", "7", "65536", "0x7FFFFFFF", "0x80000000"}},
    {"float", {"1.0", "0.0", "-1.0", "1e-30", "3e9", "3e38", "-Inf", "Inf", "NaN"}},
    {"number", {"1", "0", "-1", "0x7FFFFFFF", "0x80000000", "3e38", "-Inf", "Inf", "NaN"}},
    {"string",
     {R"("red.tga")", R"("")", R"("level.nms")", R"("menu.nms")", R"("box.nmg")", R"("lamp")", R"("slide")",
      R"("../%s%n\xff\n;:")", R"(format("%3000d", 0))", R"("toalpha 0,1;toposition 1e39,1e39,-1;loop;next;")"}},
    {"Vector",
     {"Vector(1, 2, 3)", "Vector()", "Vector(3e38, -3e38, 3e38)", "Vector(Inf, -Inf, 0)",
      "Vector(NaN, NaN, NaN, NaN)"}},
    {"Matrix3", {"Matrix3()", "Filled(Matrix3(), 0)", "Filled(Matrix3(), 3e38)", "Filled(Matrix3(), NaN)"}},
    {"Matrix4", {"Matrix4()", "Filled(Matrix4(), 0)", "Filled(Matrix4(), 3e38)", "Filled(Matrix4(), NaN)"}},
    {"Rect",
     {"Rect(0, 0, 3, 2)", "Rect(9, 9, -9, -9)", "Rect(-Inf, -Inf, Inf, Inf)", "Rect(Inf, NaN, -Inf, null)",
      "Vector()"}},
    {"instance", {"Vector()", "Reporter()"}},
    {"array", {"[1]", "[]", R"([NaN, "a", null, 0x7FFFFFFF])"}},
    {"table",
     {"{}", "TextParameters(-1)", "TextParameters(0x7FFFFFFF)", "TextParameters(0x80000000)", "TextParameters(null)"}},
    {"function", {"Handler", "print"}},
    {"any", {"1", "null", "NaN", R"("a")", "{}", "live.Scene[0]"}},
};

/// These stop scripts or the program, wait for the player, or take as long as they are told to.
const std::set<std::string> left_out = {"__Assert",         "SystemSleep",  "WiiGameRestart",  "WiiReturnToDataManager",
                                        "WiiGetOptionText", "WiiInitStrap", "WiiStartHomeMenu"};

/// Enough for every periodic event to have been sent.
constexpr int eventful_frames = 4;

// An alias is skipped because the function it stands for is visited under its own name.
bool IsLeftOut(const Function& function)
{
    return !function.alias_of.empty() || left_out.contains(function.name);
}

bool IsHandle(const ScriptTypeInfo& type)
{
    // A type without a name is a handle of one particular kind, while the two names listed here
    // accept several kinds. The null check must come first, as a string_view cannot be made from a
    // null pointer. Any other name must be a key of `values`.
    return !type.name || std::string_view(type.name) == "handle" || std::string_view(type.name) == "any widget";
}

std::string KindName(SqSafePtrType kind)
{
    // The name has to be free of padding, since it serves both as a key of `live` and as the end
    // of a global such as `NoItem`. The text is copied into the returned string before the
    // temporary nString is destroyed.
    return nString(SqSafePtrTypeToString::c_str(kind)).TrimChar(' ').c_str();
}

// The arguments are script expressions, evaluated when the call runs and not when its text is
// built. Given 1 and 0 for a function F, the text is F(1, 0), and without arguments it is F().
std::string CallText(const Function& function, const Expressions& arguments)
{
    std::string list;
    for (const std::string& argument : arguments)
        list += (list.empty() ? "" : ", ") + argument;
    return function.name + '(' + list + ')';
}

/// A running game with objects of every kind. Scripts also have a null handle of each, such as `NoItem`.
class World : public BoundGame {
public:
    World()
    {
        // Counting up to Count relies on the kinds being numbered from 0 without gaps.
        for (auto kind = 0u; kind < static_cast<unsigned>(SqSafePtrType::Count); ++kind)
            SetGlobal(project.GetScriptMaster(), ("No" + KindName(SqSafePtrType{kind})).c_str(),
                      SqSafePtr{nullptr, SqSafePtrType{kind}});
        EXPECT_EQ(runner.Run(populate), "null");
    }

    /// An uncaught error would have silenced the events.
    ~World() { EXPECT_EQ(runner.GetErrors(), ""); }

    /// Live objects for a handle, and `values` for anything else.
    Expressions Choices(const ScriptTypeInfo& type)
    {
        // A type that `values` lacks makes at() throw, so a new type in the reference needs an
        // entry there before the sweeps can run.
        if (!IsHandle(type))
            return values.at(type.name);
        const std::string list = "live." + KindName(type.kind);
        Expressions handles;
        // The length is asked of the running script each time, because RandomCall appends to these
        // lists. For two items the result is live.Item[0] and live.Item[1]. The expressions stay
        // usable as text even after the objects behind them are deleted.
        for (int i = 0, count = std::stoi(runner.Eval(list + ".len()")); i < count; ++i)
            handles.push_back(list + '[' + std::to_string(i) + ']');
        return handles;
    }

    // Takes the first choice for each parameter, so `live` must hold at least one object of every
    // kind that a parameter asks for: front() on an empty list is undefined.
    Expressions OrdinaryArguments(const Function& function)
    {
        Expressions arguments;
        for (const ScriptTypeInfo& type : function.parameters)
            arguments.push_back(Choices(type).front());
        return arguments;
    }

    /// Catches script errors, which would silence all later events.
    void Try(const std::string& call)
    {
        // The result of the call is dropped and its errors are caught, so the snippet gives null
        // whether the call succeeds or throws.
        EXPECT_EQ(runner.Run("try { " + call + " } catch (error) {}"), "null") << call;
    }
};

class ApiSweep : public ConsoleTest {
protected:
    /// Visits each function once, whatever its aliases. After a crash, the last line of output names the culprit.
    template <typename Visitor>
    static void ForEachFunction(Visitor visit)
    {
        for (const Function& function : DescribeScriptApi().functions) {
            if (IsLeftOut(function))
                continue;
            // std::endl flushes, which a plain newline need not do; without it the name could be
            // lost in the buffer when the visit crashes.
            std::cout << function.name << std::endl;
            visit(function);
        }
    }
};

/// The ordinary call; each argument varied in turn, handles to null too; and all of them varied together.
std::vector<Expressions> Variations(World& world, const Function& function)
{
    // For a bool and an int, with 2 and 7 choices, this gives 1 ordinary call, 1 + 6 with a single
    // change and 6 with both changed, 14 in all.
    const Expressions ordinary = world.OrdinaryArguments(function);
    std::vector<Expressions> calls{ordinary}, together;
    for (std::size_t i = 0; i < ordinary.size(); ++i) {
        const ScriptTypeInfo& type = function.parameters[i];
        const Expressions choices = world.Choices(type);
        // Starts at 1 because choice 0 is the ordinary value, which the first call already covers.
        for (std::size_t choice = 1; choice < choices.size(); ++choice) {
            calls.emplace_back(ordinary)[i] = choices[choice];
            // Row n takes choice n + 1 of every parameter that has so many and keeps the ordinary
            // value for the rest. The rows grow to fit the longest list of choices, and the
            // maximum keeps a later, shorter list from cutting them off.
            together.resize(std::max(together.size(), choice), ordinary);
            together[choice - 1][i] = choices[choice];
        }
        // Null handles are tried one at a time and are not part of the combined rows.
        if (IsHandle(type))
            calls.emplace_back(ordinary)[i] = "No" + KindName(type.kind);
    }
    // With a single parameter the combined rows would only repeat the calls already made.
    if (ordinary.size() > 1)
        calls.insert(calls.end(), together.begin(), together.end());
    return calls;
}

// Without this, a fault in the set-up could leave the sweeps with nothing to find.
TEST_F(ApiSweep, TheWorldIsAliveAndEventful)
{
    World world;
    // Gives the name of the first kind that has an invalid object, so a failure says which part of
    // the set-up went wrong.
    EXPECT_EQ(world.runner.Run("foreach (kind, list in live) foreach (h in list) if (!ObjectIsValid(h)) return kind"),
              "null");
    world.runner.Run("seen <- {}; function OnEvent(name, handle) { seen[name] <- true }");
    world.Frames(eventful_frames);
    for (const std::string event :
         {"OnUpdate", "OnLogicUpdate", "OnPhysicStep", "OnCollisionEx", "OnTrigger", "OnRenderDone"})
        EXPECT_EQ(world.runner.Eval("seen." + event), "true");
}

TEST_F(ApiSweep, LiveObjectsAndExtremeValues)
{
    ForEachFunction([](const Function& function) {
        // One world serves all the variations of a function, so each call also meets whatever the
        // earlier ones left behind.
        World world;
        for (const Expressions& arguments : Variations(world, function)) {
            world.Try(CallText(function, arguments));
            // A frame after each call lets a bad value that was merely stored take effect in
            // updating and drawing.
            world.Frames();
        }
    });
}

TEST_F(ApiSweep, EveryEventMakesTheCall)
{
    ForEachFunction([](const Function& function) {
        World world;
        // The name is marked as seen before the call is made. If the call sends the same event
        // again, the handler returns at once instead of recursing without end. Each event name
        // thus makes the call once per world. `seen` is a local that the handler captures, so it
        // lasts as long as the handler does.
        world.runner.Run(R"(
            local seen = {}
            function OnEvent(name, handle) {
                if (name in seen) return
                seen[name] <- true
                try { )" +
                         CallText(function, world.OrdinaryArguments(function)) + R"( } catch (error) {}
            })");
        world.Frames(eventful_frames);
        // Running frames does not bring out every event. Deactivating, resetting and finally
        // deleting provoke further ones, and the call is then made from within these too, in the
        // middle of the deletions.
        world.Try("GroupActivate(live.SceneGroup[0], false); SceneReset(live.Scene[0]); Wreck()");
    });
}

TEST_F(ApiSweep, TheFirstEventOfTheCallDeletesEverything)
{
    ForEachFunction([](const Function& function) {
        // The ordinary arguments are the first entries of each list. Reversing the lists in the
        // second round puts the last entries there, so that other objects of the same kinds get
        // their turn.
        for (const char* objects : {"", "foreach (list in live) list.reverse();"}) {
            // Wreck leaves little to work with, so every round needs a world of its own.
            World world;
            // The handler replaces itself with one that does nothing before it calls Wreck,
            // because the deletions send events as well and would otherwise start Wreck again from
            // inside itself.
            world.runner.Run(objects +
                             std::string("function OnEvent(name, handle) { ::OnEvent = @(...) 0; ::Wreck() }"));
            world.Try(CallText(function, world.OrdinaryArguments(function)));
            // If the call itself sent no event, the first one of this frame sets off the deletions
            // instead.
            world.Frames();
        }
    });
}

TEST_F(ApiSweep, TheLoadingScreenDeletesTheResourcesUnderTheCall)
{
    // The callback below captures nothing, so it can reach the engine only through something
    // static.
    static nEngine* loading;
    ForEachFunction([](const Function& function) {
        // Narrows the sweep to functions that are likely to load: an 's' in a Squirrel type mask
        // stands for a string parameter, such as a file name, and the two prefixes add scenes and
        // the engine.
        if (!std::strchr(function.mask, 's') && !function.name.starts_with("Scene") &&
            !function.name.starts_with("Engine"))
            return;
        World world;
        // Has to be set again for each world, before its callback is enabled, because the engine
        // of the previous world is gone by then.
        loading = &world.engine;
        // Runs in the middle of a load and deletes the resources that the interrupted call may be
        // using.
        loading->load_callback = [] { loading->DeleteResources(); };
        loading->EnableLoadCallback(true);
        for (const Expressions& arguments : Variations(world, function))
            world.Try(CallText(function, arguments));
        world.Frames();
    });
}

/// Mostly ordinary values, so that a world lasts for a while.
std::string RandomCall(World& world, const Function& function, std::mt19937& random)
{
    Expressions arguments;
    for (const ScriptTypeInfo& type : function.parameters) {
        const Expressions choices = world.Choices(type);
        // The condition covers both operands of ||, so a handle is drawn evenly from the live
        // objects, while another value is the ordinary one at least half of the time. For a bool
        // that makes 1/2 + 1/4 = 3/4 for the first value. A handle draws one random number and
        // other types one or two, so changing this line changes all sequences.
        arguments.push_back(choices[IsHandle(type) || random() % 2 ? random() % choices.size() : 0]);
    }
    const std::string call = CallText(function, arguments), list = "live." + KindName(function.result.kind);
    // Threads and TrueType fonts are excluded since `live` has no list for them, and appending to
    // a missing list would be a script error.
    const bool gives_object = !function.result.name && function.result.kind != SqSafePtrType::CThread &&
                              function.result.kind != SqSafePtrType::TruetypeFont;
    // A new object joins the list of its kind, so later calls in the same world can pick it as an
    // argument. Null results are not added.
    return gives_object ? "local h = " + call + "; if (ObjectIsValid(h)) " + list + ".append(h)" : call;
}

TEST_F(ApiSweep, RandomSequences)
{
    // Each game makes 100 batches of 10 calls, one of them left to an event and 9 made directly,
    // with a frame after each batch.
    constexpr unsigned games = 10, calls_per_game = 1000, calls_per_frame = 10, max_events_to_wait = 40;
    std::vector<Function> functions = DescribeScriptApi().functions;
    // The functions are picked here without ForEachFunction, so those left out must be removed
    // separately.
    std::erase_if(functions, IsLeftOut);
    for (unsigned seed = 0; seed < games; ++seed) {
        // The standard fixes the output of mt19937, and the remainder operator is used in place of
        // a library distribution, whose results may differ between implementations. A failing seed
        // can therefore be run again on its own.
        std::mt19937 random(seed);
        World world;
        const auto next_call = [&] { return RandomCall(world, functions[random() % functions.size()], random); };
        for (unsigned i = 0; i < calls_per_game; i += calls_per_frame) {
            // One call of each batch is made by an event, some way into whatever sends them.
            const auto events_to_wait = random() % max_events_to_wait;
            // With a wait of 2 the third event makes the call; the counter then turns negative, so
            // it happens once. If fewer events arrive before the next batch, the call is not made
            // at all, as the handler is replaced. The text of the call is chosen now, but its
            // arguments are evaluated when the event comes.
            world.Try("local wait = " + std::to_string(events_to_wait) + "; OnEvent = function(name, handle) {" +
                      "if (wait-- == 0) try { " + next_call() + " } catch (error) {} }");
            for (unsigned k = 1; k < calls_per_frame; ++k)
                world.Try(next_call());
            world.Frames();
        }
    }
}

/// What `ScriptRunner` makes of the result of a call, with handles told apart only by whether they are null.
std::string Outcome(World& world, const std::string& call)
{
    // Matrices are reduced to their diagonal, so an identity matrix reads [1, 1, 1], one of the
    // neutral results of IsDueForNull. Tables become a single word because their contents are not
    // compared. What remains is text that can be matched exactly.
    return world.runner.Run("local r = " + call + R"(
        if (typeof r == "userdata") return ObjectIsValid(r) ? "handle" : "null handle"
        if (typeof r == "Matrix3" || typeof r == "Matrix4") return [r.GetRow(0).x, r.GetRow(1).y, r.GetRow(2).z]
        if (r instanceof MinMax) return [r.min, r.max]
        return typeof r == "table" ? "table" : r)");
}

/// Results for null objects, other than the neutral ones, that games rely on; and the functions that give them.
const std::map<std::string, std::set<std::string>> markers = {
    {"true",
     {"ObjectIsSame", "ItemCompare", "ItemIsInvisible", "ItemIsCommandListDone", "ItemIsMotionDone",
      "ItemMotionSlotIsDone", "UIIsCommandListDone", "WindowCompare", "WindowIsCommandListDone", "LoadThreadIsDone"}},
    {"1", {"EngineGetClockScale"}},
    {"(0, 0, 0, 0)", {"RendererGetViewport", "WidgetGetScreenPosition"}},
    {"table", {"RendererGetStatistics", "SceneCollisionRaytrace"}},
    {"-1",
     {"MixerSoundStart", "MixerStreamStart", "MixerChannelLock", "SceneGetAmbientIntensity", "SceneGetFogNear",
      "SceneGetFogFar", "SceneGetPhysicFrequency", "CameraGetAspectRatio", "CameraGetFov", "MaterialChannelGetUVIndex",
      "ItemGetAlpha", "ItemGetScriptLogicFrequency", "ItemMotionGetClockScale", "ItemMotionSlotGetTime", "ShapeGetMass",
      "GeometryGetMaterialCount"}},
    {"Null", {"SceneGetName"}},
    {"ended",
     {"SceneGetScriptInstance", "ItemCastToCamera", "ItemCastToLight", "ItemGetScriptInstance", "WindowSetBaseWidget",
      "CastToWidget", "WidgetSetEventHandler", "WidgetSetEventHandlerWithContext", "WidgetSetSensitive",
      "WidgetGetRect", "WidgetSetHAlign", "WidgetSetVAlign", "WidgetSetHidden", "WidgetIsHidden",
      "WidgetSetFormattingSize", "SizerAddWidget", "ContainerAddWidget", "ContainerWidgetSetPosition",
      "ProjectGetScriptInstance"}},
    {"(-1, -1, -1, -1)", {"CameraWorldToScreen", "CameraScreenToWorld", "CameraScreenToWorldPlane"}},
    {"NULL_Material", {"MaterialGetName"}},
    {"0x0: Item pointer is null.", {"ItemGetName"}},
    {"(-1, -1, -1, 1)",
     {"ItemGetPosition", "ItemGetScale", "ItemGetPivot", "ItemGetWorldPosition", "ItemGetPreviousWorldPosition",
      "ItemGetRotation", "ItemGetTargetOffsetRotation", "WindowGetPosition", "WindowGetSize", "WindowGetPivot"}},
    {"[(0, 0, 0, 1), (0, 0, 0, 1)]", {"ItemGetMinMax"}},
    {"4", {"ItemGetRotationOrder"}},
    {"Null Motion Object", {"MotionGetName"}},
    {"0.1", {"ConstraintGetCurrentHookDistance"}},
    {"Rect(0, 0, 0, 0)", {"PictureGetRect"}},
    {"INVALID GEOMETRY POINTER", {"GeometryGetName"}},
    {"None", {"DeviceGetName"}},
    {"Rect(-1, -1, -1, -1)", {"WindowGetRect", "WindowGetScreenRect"}},
    {"NoTitle", {"WindowGetTitle"}},
    {"[Invalid Tag Pointer]", {"MetatagGetName"}},
    {"-2", {"MetatagGetValue"}},
};

bool IsDueForNull(const Function& function, const std::string& outcome)
{
    // A function listed in `markers` must give exactly its marker: an otherwise neutral result
    // such as 0 does not pass for it.
    for (const auto& [marker, names] : markers)
        if (names.contains(function.name))
            return outcome == marker;
    return std::set<std::string>{"null", "0", "false", "", "[]", "null handle", "(0, 0, 0, 1)", "[1, 1, 1]"}.contains(
        outcome);
}

TEST_F(ApiSweep, NullAndDeletedObjectsGiveNeutralResults)
{
    World world;
    // The deletions happen once, before the first function. All functions then share this world,
    // whose lists still hold the dead handles.
    world.runner.Run("Wreck()");
    ForEachFunction([&](const Function& function) {
        // Still the first entry of each list, but by now most of these name objects that have been
        // deleted.
        const Expressions ordinary = world.OrdinaryArguments(function);
        Expressions nulls = ordinary, deleted = ordinary;
        for (std::size_t i = 0; i < ordinary.size(); ++i) {
            if (!IsHandle(function.parameters[i]))
                continue;
            nulls[i] = "No" + KindName(function.parameters[i].kind);
            // Some objects, such as the engine, outlive Wreck. Calling them would do real work, so
            // they are replaced by null, and `deleted` ends up with dead or null handles only.
            if (world.runner.Eval("ObjectIsValid(" + ordinary[i] + ")") == "true")
                deleted[i] = nulls[i];
        }
        // Nothing was replaced, so the function takes no handles and there is no null case to
        // test.
        if (nulls == ordinary)
            return;

        const std::string outcome = Outcome(world, CallText(function, nulls));
        EXPECT_TRUE(IsDueForNull(function, outcome)) << function.name << " gave " << outcome;
        // A script need not tell a deleted object from a null one: both must give the same
        // outcome, whatever that is.
        EXPECT_EQ(Outcome(world, CallText(function, deleted)), outcome) << function.name;
    });
}

TEST_F(ApiSweep, AWrongKindEndsOnlyThatCall)
{
    World world;
    SQVM* vm = world.project.GetScriptMaster().GetVM();
    // Taken before the sweep and compared after it, so that a call which ends early but leaves
    // values on the stack of the virtual machine is noticed.
    const SQInteger stack_height = sq_gettop(vm);
    ForEachFunction([&](const Function& function) {
        for (std::size_t i = 0; i < function.parameters.size(); ++i) {
            // Parameters with a type name are not handles or accept several kinds, so only those
            // of one particular kind can be given a wrong one.
            if (function.parameters[i].name)
                continue;
            Expressions arguments = world.OrdinaryArguments(function);
            // A camera handle is wrong for every kind but Camera. There the third item is used
            // instead, the very item that the camera handle was cast from, so only the kind of the
            // handle differs.
            arguments[i] = function.parameters[i].kind == SqSafePtrType::Camera ? "live.Item[2]" : "live.Camera[0]";
            const std::string call = CallText(function, arguments);
            // There is no try block here, since the point is what the call does to its handler.
            // The count is raised before and after the call, so 1 means that the handler started
            // and was ended by the call, while 2 would mean that the call returned.
            world.runner.Run("reached <- 0; function OnEvent(name, handle) { ++::reached; " + call + "; ++::reached }");
            // Setup sends the event that runs the handler. The world is shared by all functions,
            // so this also shows that events still arrive after earlier handlers were ended.
            world.project.Setup();
            EXPECT_EQ(world.runner.Eval("reached"), "1") << call;
        }
    });
    EXPECT_EQ(sq_gettop(vm), stack_height);
}

} // namespace
