/*
 * Checks the model readers by building small files as strings in memory and handing them to
 * ParseModel, so no test touches the disk. Good inputs are compared by vertex and triangle counts,
 * and the square also by some of its coordinates and indices. Bad inputs must give an exact error
 * text and leave no vertices behind, so rewording a message in the reader means changing it here
 * too. The byte helpers Le and Be feed BinaryPly, whose square serves the success, failure and
 * limit tests alike.
 */
#include "tools/model_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using tool::Model;
using tool::ModelFormat;
using tool::ParseModel;

// A unit square in the x-y plane: four vertices, two triangles.
void ExpectSquare(const Model& m)
{
    // The ASSERT lines guard the indexing below them: on a wrong size they leave this function,
    // but not the test that called it.
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[2].x, 1);
    EXPECT_EQ(m.vertices[2].y, 1);
    ASSERT_EQ(m.triangles.size(), 2u);
    // The square's four-cornered face 0 1 2 3 must be split as a fan from its first corner, giving
    // 0 1 2 and then 0 2 3. Another way of splitting it would fail here.
    EXPECT_EQ(m.triangles[1], (std::array<uint32_t, 3>{0, 2, 3}));
}

// Copies the bytes as they lie in memory, which is little-endian order on a little-endian host;
// the binary cases rely on that.
std::string Le(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// Reverses all n bytes, so it must be given one value at a time; a whole array passed here would
// also come out with its elements in reverse order.
std::string Be(const void* p, size_t n)
{
    std::string s = Le(p, n);
    return std::string(s.rbegin(), s.rend());
}

// A square in binary PLY: float coordinates, an extra uchar property, a quad face.
std::string BinaryPly(bool big, float nan = 0)
{
    const auto put = [big](const void* p, size_t n) { return big ? Be(p, n) : Le(p, n); };
    std::string s = std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                    " 1.0\ncomment made by a test\nelement vertex 4\nproperty float x\nproperty float y\n"
                    "property float z\nproperty uchar red\nelement face 1\nproperty list uchar int vertex_indices\n"
                    "end_header\n";
    // The parameter lands in z of vertex 0. Callers may pass any float, and one case passes
    // infinity, so the refusal can be tested with the rest of the file intact.
    const float v[4][3] = {{0, 0, nan}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& p : v) {
        for (const float c : p) s += put(&c, 4);
        // The extra property makes a vertex record 13 bytes, three floats of 4 and this one. A
        // reader that assumed 12 would misplace the vertices from the second on.
        s += '\x7f';
    }
    // The list's length is one byte, as its uchar type declares, and four 4-byte indices follow,
    // so the face takes 17 bytes.
    s += '\x04';
    for (const int32_t i : {0, 1, 2, 3}) s += put(&i, 4);
    return s;
}

TEST(ParseModel, ReadsASquareInEveryFormat)
{
    // Differs from the binary square on purpose: CRLF line ends, double coordinates, unsigned
    // indices, and the list named vertex_index instead of vertex_indices.
    const std::string asciiPly =
        "ply\r\nformat ascii 1.0\r\nelement vertex 4\r\nproperty double x\r\nproperty double y\r\n"
        "property double z\r\nelement face 1\r\nproperty list uchar uint vertex_index\r\nend_header\r\n"
        "0 0 0\r\n1 0 0\r\n1 1 0\r\n0 1 0\r\n4 0 1 2 3\r\n";
    // The face mixes the ways of naming a corner. OBJ counts from 1, and negative numbers count
    // back from the latest vertex: with four read, -2 is vertex 3, stored as index 2. The fourth
    // number on one v line and the vn line must not disturb the result.
    const std::string obj = "# a square\nv 0 0 0\nv 1 0 0\nv 1 1 0 1.0\nv 0 1 0\nvn 0 0 1\nf 1/1/1 2//1 -2 4\n";
    const std::string asciiStl =
        "solid square\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 1 1 0\n"
        "  endloop\n endfacet\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 1 0\n   vertex 0 1 0\n"
        "  endloop\n endfacet\nendsolid square\n";
    // The 80-byte header starts with "solid", the word that opens an ASCII file, so the first word
    // alone cannot decide between the two kinds. The text is 16 bytes and the padding 64.
    std::string binaryStl = "solid but binary" + std::string(64, ' ');
    const uint32_t two = 2;
    binaryStl += Le(&two, 4);
    // Per triangle, the normal comes first and then three corners: 12 floats, 48 bytes. The two
    // bytes appended below bring a record to 50, so the whole file is 84 + 2 * 50 = 184 bytes.
    const float tri[2][12] = {{0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0}};
    for (const auto& t : tri) binaryStl += Le(t, 48) + std::string(2, '\0');

    struct Case {
        const char* what;
        ModelFormat format;
        std::string bytes;
        // STL repeats the corners for each triangle and the reader does not merge equal ones, so
        // two triangles give 6 vertices where the indexed formats give 4.
        size_t vertices;
    };
    for (const Case& c :
         {Case{"ASCII PLY", ModelFormat::Ply, asciiPly, 4},
          Case{"little-endian PLY", ModelFormat::Ply, BinaryPly(false), 4},
          Case{"big-endian PLY", ModelFormat::Ply, BinaryPly(true), 4}, Case{"OBJ", ModelFormat::Obj, obj, 4},
          Case{"ASCII STL", ModelFormat::Stl, asciiStl, 6}, Case{"binary STL", ModelFormat::Stl, binaryStl, 6}}) {
        // Adds the case's name to a failure message, which would otherwise show just the shared
        // line in the loop.
        SCOPED_TRACE(c.what);
        Model m;
        std::string error;
        ASSERT_TRUE(ParseModel(c.format, c.bytes, "square", m, error)) << error;
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_EQ(m.triangles.size(), 2u);
        // The STL cases are left out because their vertices are not shared, so the count of 4 and
        // the indices checked there cannot match.
        if (c.vertices == 4) ExpectSquare(m);
    }
}

TEST(ParseModel, ReadsPointFiles)
{
    struct Case {
        const char* what;
        std::string bytes;
        size_t points;
    };
    // Blank lines, comment lines and text after # add no points, and columns past the third are
    // ignored. In the third case the lone 2 is a count and not a point, so the three lines give
    // two points.
    for (const Case& c :
         {Case{"spaces and tabs", "1 2 3\n4\t5\t6\n\n# a comment\n7 8 9 # colour follows\n", 3},
          Case{"CSV with a header and extra columns", "x,y,z,intensity\n1,2,3,0.5\n-4.5,5e3,+6,0.7\n", 2},
          Case{"a count first", "2\n1 2 3\n4 5 6\n", 2}, Case{"semicolons", "1;2;3\r\n", 1}}) {
        SCOPED_TRACE(c.what);
        Model m;
        std::string error;
        ASSERT_TRUE(ParseModel(ModelFormat::Points, c.bytes, "points", m, error)) << error;
        EXPECT_EQ(m.vertices.size(), c.points);
        EXPECT_FALSE(m.IsMesh());
    }
}

TEST(ParseModel, AVertexOnlyPlyIsAPointSet)
{
    Model m;
    std::string error;
    ASSERT_TRUE(ParseModel(ModelFormat::Ply,
                           "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
                           "property float z\nend_header\n1 2 3\n4 5 6\n",
                           "cloud.ply", m, error))
        << error;
    EXPECT_EQ(m.vertices.size(), 2u);
    EXPECT_FALSE(m.IsMesh());
}

// A header line that PLY does not define (an old Blender writes its name without
// "comment") is passed over with a warning naming the file and the line; the data reads
// as it would without it.
TEST(ParseModel, SkipsPlyHeaderLinesItDoesNotKnowWithAWarning)
{
    const std::string ply =
        "ply\nformat ascii 1.0\nCreated by Blender3D 2.47 - www.blender.org, source file: 'square.blend'\n"
        "element vertex 4\nproperty float x\nproperty float y\nproperty float z\nelement face 1\n"
        "property list uchar uint vertex_indices\nbogus\nend_header\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";
    Model m;
    std::string error;
    ASSERT_TRUE(ParseModel(ModelFormat::Ply, ply, "square.ply", m, error)) << error;
    ExpectSquare(m);
    // The quoted text is cut after 40 bytes and "..." is added, which is why four dots follow
    // "blender"; a short line such as "bogus" is quoted whole.
    EXPECT_EQ(m.warnings,
              (std::vector<std::string>{"square.ply: line 3: skipped the header line 'Created by Blender3D 2.47 - "
                                        "www.blender....', which is not one of PLY's",
                                        "square.ply: line 10: skipped the header line 'bogus', which is not one of "
                                        "PLY's"}));

    // Uses the same model again, so warnings from the earlier read must be gone. The header here
    // has a proper comment line, which must not raise one.
    ASSERT_TRUE(ParseModel(ModelFormat::Ply, BinaryPly(false), "square.ply", m, error)) << error;
    EXPECT_TRUE(m.warnings.empty());
}

TEST(ParseModel, RefusesBadFilesNamingTheFileAndThePlace)
{
    const std::string plyHead =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    std::string cutBinary = BinaryPly(false);
    // Takes one byte off the last index, so the vertices are whole and the face is what runs out.
    cutBinary.pop_back();
    std::string shortStl = std::string(80, ' ');
    const uint32_t many = 1000;
    // Declares 1000 triangles but carries one record: 84 + 1000 * 50 = 50084 bytes are needed, and
    // 80 + 4 + 50 = 134 are there.
    shortStl += Le(&many, 4) + std::string(50, '\0');
    struct Case {
        const char* what;
        ModelFormat format;
        std::string bytes;
        std::string message;
    };
    // Counting differs between messages: "item 3 of 3" counts from 1, PLY's "face 0" and "vertex
    // 1" count from 0, and OBJ vertices keep the file's own numbering from 1. The count of
    // 4000000000 is also above MostModelPoints, yet the message expected is the one about the
    // file's size, so that check has to come first.
    const Case cases[] = {
        {"PLY cut in its vertices", ModelFormat::Ply, plyHead + "0 0 0\n1 0 0\n",
         "m: the file ends inside element vertex (item 3 of 3)"},
        {"PLY with a face past the vertices", ModelFormat::Ply, plyHead + "0 0 0\n1 0 0\n0 1 0\n3 0 1 5\n",
         "m: face 0 refers to vertex 5, but there are 3"},
        {"PLY with more data than declared", ModelFormat::Ply, plyHead + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 2\n",
         "m: line 14 holds more data than the header declares"},
        {"PLY with a NaN", ModelFormat::Ply, plyHead + "0 0 0\n1 nan 0\n0 1 0\n3 0 1 2\n",
         "m: vertex 1 has a coordinate that is not a finite number"},
        {"binary PLY with an infinity", ModelFormat::Ply, BinaryPly(false, std::numeric_limits<float>::infinity()),
         "m: vertex 0 has a coordinate that is not a finite number"},
        {"binary PLY cut short", ModelFormat::Ply, cutBinary, "m: the file ends inside element face (item 1 of 1)"},
        {"binary PLY with bytes left over", ModelFormat::Ply, BinaryPly(true) + "xy",
         "m: 2 bytes follow the last element that the header declares"},
        {"PLY that declares more than the file holds", ModelFormat::Ply,
         "ply\nformat binary_little_endian 1.0\nelement vertex 4000000000\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n",
         "m: its header declares 4000000000 vertex items, more than the file can hold"},
        {"PLY without end_header", ModelFormat::Ply, "ply\nformat ascii 1.0\nelement vertex 1\n",
         "m: the header has no end_header line"},
        {"OBJ with a face past the vertices", ModelFormat::Obj, "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
         "m: line 3: the face refers to vertex 3, but the file has 2"},
        {"OBJ with a bad number", ModelFormat::Obj, "v 0 0 0\nv 1 x 0\n", "m: line 2: 'x' is not a number"},
        {"OBJ with infinity", ModelFormat::Obj, "v 0 0 inf\n", "m: line 1: coordinate 'inf' is not a finite number"},
        {"OBJ without vertices", ModelFormat::Obj, "# nothing\n", "m: holds no vertices"},
        {"binary STL cut short", ModelFormat::Stl, shortStl,
         "m: a binary STL file of 1000 triangles takes 50084 bytes, but the file has 134"},
        {"ASCII STL without its end", ModelFormat::Stl, "solid s\n facet normal 0 0 1\n",
         "m: the file ends before its endsolid line"},
        {"ASCII STL with a two-vertex facet", ModelFormat::Stl,
         "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\n",
         "m: line 6: a facet with 2 vertices; it needs three"},
        {"points with two coordinates", ModelFormat::Points, "1 2 3\n4 5\n",
         "m: line 2: a point needs three coordinates"},
        {"points with NaN", ModelFormat::Points, "1 2 3\nnan 5 6\n",
         "m: line 2: coordinate 'nan' is not a finite number"},
        {"points fewer than declared", ModelFormat::Points, "3\n1 2 3\n",
         "m: its first line declares 3 points, but it holds 1"},
        {"an empty point file", ModelFormat::Points, "", "m: holds no points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m;
        std::string error;
        EXPECT_FALSE(ParseModel(c.format, c.bytes, "m", m, error));
        EXPECT_EQ(error, c.message);
        // Several cases fail after good vertices have been read, such as the face that refers to
        // vertex 5, so a partly read model must not reach the caller.
        EXPECT_TRUE(m.vertices.empty());
    }
}

// Limits made small here; the reader's own are the same rules at their true size.
TEST(ParseModel, RefusesWhatIsMoreThanAModelMayHold)
{
    // Three points are allowed and a fourth is refused; a line may have 40 bytes. The longest
    // header line of BinaryPly has 38, so its cases do not trip the line limit.
    const tool::ModelLimits limits{.points = 3, .lineBytes = 40};
    std::string twoTriangles = std::string(80, ' ');
    const uint32_t two = 2;
    twoTriangles += Le(&two, 4) + std::string(100, '\0');
    // 2 + 39 = 41 bytes, one over the limit, so comments count towards it even though their text
    // is not used.
    const std::string longComment = "# " + std::string(39, 'c');
    struct Case {
        const char* what;
        ModelFormat format;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"four points", ModelFormat::Points, "0 0 0\n1 0 0\n0 1 0\n0 0 1\n",
         "m: holds more than 3 vertices, more than a model may"},
        {"four OBJ vertices", ModelFormat::Obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n",
         "m: holds more than 3 vertices, more than a model may"},
        {"four PLY vertices", ModelFormat::Ply, BinaryPly(false),
         "m: holds more than 3 vertices, more than a model may"},
        {"two binary STL triangles", ModelFormat::Stl, twoTriangles,
         "m: holds more than 3 vertices, more than a model may"},
        {"a long line of points", ModelFormat::Points, "0 0 0\n" + std::string(41, '1') + " 0 0\n",
         "m: line 2 is longer than 40 bytes, more than a line of a model may be"},
        {"a long OBJ comment", ModelFormat::Obj, "v 0 0 0\n\n" + longComment + "\n",
         "m: line 3 is longer than 40 bytes, more than a line of a model may be"},
        {"a long PLY header line", ModelFormat::Ply, "ply\nformat ascii 1.0\ncomment " + std::string(40, 'c') + "\n",
         "m: line 3 is longer than 40 bytes, more than a line of a model may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m;
        std::string error;
        EXPECT_FALSE(ParseModel(c.format, c.bytes, "m", m, error, limits));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(m.vertices.empty());
    }
    // Binary bodies are no text: long stretches without a line end are fine.
    Model m;
    std::string error;
    // Six is exactly what two STL triangles need, so reaching the limit is accepted. The PLY body
    // is 69 bytes and the STL file 184, both without a line end and well over 40.
    const tool::ModelLimits enough{.points = 6, .lineBytes = 40};
    EXPECT_TRUE(ParseModel(ModelFormat::Ply, BinaryPly(false), "m", m, error, enough)) << error;
    EXPECT_TRUE(ParseModel(ModelFormat::Stl, twoTriangles, "m", m, error, enough)) << error;
}

TEST(FormatOf, GoesByTheExtensionIgnoringCase)
{
    EXPECT_EQ(tool::FormatOf("a/bunny.PLY"), ModelFormat::Ply);
    EXPECT_EQ(tool::FormatOf("x.obj"), ModelFormat::Obj);
    EXPECT_EQ(tool::FormatOf("x.Stl"), ModelFormat::Stl);
    EXPECT_EQ(tool::FormatOf("scan.csv"), ModelFormat::Points);
    EXPECT_EQ(tool::FormatOf("scan.xyz"), ModelFormat::Points);
    // The dot belongs to the directory; the file's own name has no extension, so the search must
    // not go past the last slash.
    EXPECT_EQ(tool::FormatOf("dir.ply/file"), ModelFormat::Unknown);
    EXPECT_EQ(tool::FormatOf("model.3ds"), ModelFormat::Unknown);
}

}  // namespace
