/*
 * Tests the SHA-256 code three ways: Sha256_Hex against known digests, the incremental Sha256
 * object fed in pieces against the one-shot digest of the same bytes, and File_Sha256_Hex on a
 * file and on a missing one.
 */
#include "Sha256.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

// The examples of the SHA-256 standard, and lengths around the padding's edges (55 bytes
// still fit the length into the block, 56 need a second one), whose digests were taken from
// an independent implementation.
TEST(Sha256, StandardExamplesAndPaddingEdges)
{
    const struct {
        std::string Input, Digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    // SCOPED_TRACE tags each failure with the input's length, since an input itself can be a
    // million bytes long.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input.size());
        EXPECT_EQ(Sha256_Hex(c.Input), c.Digest);
    }
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    const std::string data = Pattern_Bytes(5000, 4);
    // Piece sizes straddle the 64-byte block; 5000 bytes leave a short last piece for most of them
    // (5000 = 78 × 64 + 8), which std::min caps at what is left.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
        SCOPED_TRACE(piece);
        Sha256 h;
        for (std::size_t at = 0; at < data.size(); at += piece) h.Update(data.data() + at, std::min(piece, data.size() - at));
        const auto digest = h.Final();
        std::string hex;
        // The digest bytes are written as lowercase hex to match what Sha256_Hex returns.
        for (std::uint8_t b : digest) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        EXPECT_EQ(hex, Sha256_Hex(data));
    }
}

TEST(Sha256, FileDigestOrTheReason)
{
    Temp_Dir dir;
    // The file holds abc, so its digest must equal the standard example's.
    Write_Bytes(dir / "f.bin", "abc");
    EXPECT_EQ(File_Sha256_Hex(dir / "f.bin"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string error;
    // A missing file gives no digest and writes the system's reason into the error string passed
    // by pointer.
    EXPECT_FALSE(File_Sha256_Hex(dir / "missing.bin", &error));
    EXPECT_EQ(error, "No such file or directory");
}
