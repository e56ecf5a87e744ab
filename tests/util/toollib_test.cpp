#include "util/toollib.h"

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

// The fields between a mill's comment and its number of files.
const std::string mill_fields = ",1,2,3,4.5,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,";

std::optional<mill_tool> mill_five(const std::string& body, const std::string& version = "2.02") {
    const auto tool =
        find_tool("# a library\nVERSION " + version + "\n" + body, tool_kind::mill, 5);
    if (!tool) return std::nullopt;
    return std::get<mill_tool>(tool->entry);
}

TEST(Toollib, ReadsAMillsFieldsInOrder) {
    const mill_tool t = mill_five("begin mill\n5,\"the 1\"x2 cutter\" " + mill_fields +
                                  "6,a,1,fourteen_chars,0,c,1,d,0,e,1,f,1\nend mill\n")
                            .value();
    EXPECT_EQ(t.comment, "the 1\"x2 cutter");
    EXPECT_EQ(
        std::tie(t.ref, t.tool_number, t.height_offset, t.diameter_offset, t.corner_radius,
                 t.total_radius, t.shank_radius, t.flute_height, t.total_height, t.taper_angle,
                 t.tip_angle, t.flutes, t.material, t.coolant, t.increment_flag, t.increment_value,
                 t.surface_tolerance, t.leave, t.chipload, t.center_flag),
        std::tuple(5, 1, 2, 3, 4.5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19));
    ASSERT_EQ(t.nfiles(), 5);
    EXPECT_EQ(t.files[1].name, "");
    EXPECT_EQ(std::tie(t.files[4].name, t.files[4].spin), std::tuple("e", 1));
}

TEST(Toollib, ReadsALathesFieldsInOrder) {
    const auto tool = find_tool(
        "version 2.02\nbegin lathe\n"
        "7,\"insert\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,2,a.dsn,b.dsn\n",
        tool_kind::lathe, 7);
    const auto& t = std::get<lathe_tool>(tool.value().entry);
    EXPECT_EQ(
        std::tie(t.tool_number, t.turret_number, t.length_offset, t.diameter_offset, t.tip_radius,
                 t.interior_diameter, t.orientation, t.tip_angle, t.horizontal_angle,
                 t.clearance_angle, t.sides, t.ipr_flag, t.material, t.coolant, t.rough_depth,
                 t.finish_depth, t.surface_tolerance, t.clearance_x, t.clearance_z, t.chipload,
                 t.center_flag),
        std::tuple(1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22));
    EXPECT_EQ(t.files.at(1).name, "b.dsn");
}

TEST(Toollib, PassesOverWhatIsNotTheEntry) {
    const std::string wrong = "5,\"wrong\"" + mill_fields + "0\n";
    const std::string right = "begin mill\n5,\"right\"" + mill_fields + "0\n";
    for (const std::string& before : {
             "begin drill\n" + wrong + "end drill\n",
             "begin drill\nbegin mill\n" + wrong + "end\n",
             "#begin mill\n" + wrong,
             "begin mill\n " + wrong + "end mill\n",
             "begin mill\n5,\"no comma\",1\n" + mill_fields.substr(3) + "0\n",
             "begin mill\n5,\"too large\",40000" + mill_fields.substr(2) + "0\n",
             std::string("begin mill\n5,\"unclosed\n5,\"short\",1,2,\n"),
         }) {
        EXPECT_EQ(mill_five(before + right).value_or(mill_tool{}).comment, "right") << before;
    }
    EXPECT_FALSE(mill_five(right, "2.01"));
}

TEST(Toollib, TheSampleLibrariesAreFoundAndRead) {
    const sandbox box;
    for (const char* name : {"QUINTOR.CFG", "quintor.tol", "quintor.mat"}) box.copy_example(name);
    configuration config = set_program_dir("");
    const std::string tools = load_tool_library(config).value();
    for (const tool_kind kind :
         {tool_kind::mill, tool_kind::drill, tool_kind::lathe, tool_kind::lathe_drill}) {
        EXPECT_TRUE(find_tool(tools, kind, 1));
    }

    const std::string materials = load_material_library(config).value();
    const material_record steel = find_material(materials, 2, 7).value();
    EXPECT_EQ(std::tie(steel.description, steel.value1, steel.value2),
              std::tuple("Mild steel 1018", 90, 0.8));
    EXPECT_EQ(find_material(materials, 1, 1)->value1, 900);
    EXPECT_FALSE(find_material(materials, 1, 8) || find_material(materials, 3, 0));
}

}  // namespace
}  // namespace quintor::test
