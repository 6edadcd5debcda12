#include "update/InstallerSignature.h"
#include "config/AppConfig.h"
#include "config/UpdateKey.h"
#include "platform/os/TextCodec.h"
#include "update/signing/InstallerSigning.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

class InstallerSignatureTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<SigningKeyPair> made = GenerateSigningKey();
        const std::optional<SigningKeyPair> other = GenerateSigningKey();
        ASSERT_TRUE(made && other);
        pair = *made;
        otherPair = *other;
        signature = SignBytes(pair.privateKeyPem, kMessage).value_or("");
        ASSERT_EQ(signature.size(), 88u);
        ASSERT_EQ(pair.publicKey.size(), 44u);
    }

    static constexpr const char* kMessage = "#!/bin/sh\necho installer\n";
    SigningKeyPair pair;
    SigningKeyPair otherPair;
    std::string signature;
};

TEST_F(InstallerSignatureTest, OnlyTheKeysOwnSignatureOverTheSameBytesIsValid)
{
    EXPECT_TRUE(SignatureIsValid(pair.publicKey, signature, kMessage));
    EXPECT_TRUE(SignatureIsValid(" " + pair.publicKey + "\n", signature + "\r\n", kMessage))
        << "white space around either text is not part of it";

    EXPECT_FALSE(SignatureIsValid(pair.publicKey, signature, std::string(kMessage) + " "));
    EXPECT_FALSE(SignatureIsValid(pair.publicKey, signature, std::string(kMessage).substr(1)));
    EXPECT_FALSE(SignatureIsValid(otherPair.publicKey, signature, kMessage));
    EXPECT_FALSE(
        SignatureIsValid(pair.publicKey, SignBytes(otherPair.privateKeyPem, kMessage).value(), kMessage));
    EXPECT_FALSE(SignatureIsValid(pair.publicKey, SignBytes(pair.privateKeyPem, "other").value(), kMessage));
    std::string flipped = signature;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(SignatureIsValid(pair.publicKey, flipped, kMessage));
    EXPECT_FALSE(SignatureIsValid("", signature, kMessage));
    EXPECT_FALSE(SignatureIsValid(pair.publicKey, "", kMessage));
    EXPECT_EQ(PublicKeyOf(pair.privateKeyPem), pair.publicKey);
    EXPECT_EQ(PublicKeyOf("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"), std::nullopt);
}

// Only the one canonical base64 text of 32 (key) or 64 (signature) bytes is read.
TEST_F(InstallerSignatureTest, KeysAndSignaturesDecodeExactlyOrNotAtAll)
{
    const std::string key = pair.publicKey;
    EXPECT_EQ(DecodeUpdateKey(key).value_or("").size(), 32u);
    EXPECT_EQ(DecodeInstallerSignature(signature).value_or("").size(), 64u);
    EXPECT_EQ(DecodeUpdateKey(signature), std::nullopt) << "a signature is no key";
    EXPECT_EQ(DecodeInstallerSignature(key), std::nullopt);

    std::string lastDigitChanged = key;
    // The last digit before "=" carries 4 bits of data and 2 that must be zero.
    ++lastDigitChanged[42];
    const std::string rejected[] = {
        "",
        key.substr(0, 43),
        key.substr(0, 40),
        key.substr(0, 43) + "==",
        key + "AAAA",
        key + "x",
        key.substr(0, 20) + " " + key.substr(20, 23),
        key.substr(0, 20) + "-_" + key.substr(22),
        std::string(44, '!'),
        std::string(44, '='),
        key.substr(0, 43) + "\0"[0],
        lastDigitChanged,
        std::string(1 << 20, 'A'),
    };
    for (const std::string& text : rejected)
        EXPECT_EQ(DecodeUpdateKey(text), std::nullopt) << text.substr(0, 60);
    EXPECT_EQ(DecodeInstallerSignature(signature.substr(0, 80)), std::nullopt);
    EXPECT_EQ(DecodeInstallerSignature(signature + signature), std::nullopt);
    EXPECT_EQ(DecodeInstallerSignature(std::string(1 << 20, 'A') + "=="), std::nullopt);
}

TEST_F(InstallerSignatureTest, FileIsVerifiedWholeAndOnlyWhenReadable)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("zandrel-signature-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const std::string installer = (folder / "setup.sh").string();
    std::ofstream(installer, std::ios::binary) << kMessage;
    EXPECT_TRUE(InstallerSignatureIsValid(pair.publicKey, signature, installer));
    EXPECT_FALSE(InstallerSignatureIsValid(pair.publicKey, signature, (folder / "gone.sh").string()));
    EXPECT_FALSE(InstallerSignatureIsValid(pair.publicKey, signature, folder.string()));
    std::ofstream(installer, std::ios::binary | std::ios::app) << "tail";
    EXPECT_FALSE(InstallerSignatureIsValid(pair.publicKey, signature, installer));

    // Far larger than any installer: refused without being read (the file is sparse).
    const std::string huge = (folder / "huge.bin").string();
    std::ofstream(huge, std::ios::binary) << kMessage;
    std::filesystem::resize_file(huge, (std::uintmax_t(1) << 30) + 1);
    EXPECT_FALSE(InstallerSignatureIsValid(pair.publicKey, signature, huge));
    std::filesystem::remove_all(folder);
}

// The demo's config.xml must name the key that signs the demo's installer, or the demo would
// refuse its own update.
TEST(DemoSigning, TheDemoConfigurationNamesTheDemoKey)
{
    const std::string source = ZANDREL_SOURCE_DIR;
    std::ifstream pem(source + "/demo/demo-signing-key.pem");
    const std::string privateKey((std::istreambuf_iterator<char>(pem)), std::istreambuf_iterator<char>());
    const AppConfig demo(platform::os::Utf8ToUtf16(source + "/config/config.xml"));
    const std::optional<std::string> publicKey = PublicKeyOf(privateKey);
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(InstallationUpdateKey(demo), *publicKey);
    EXPECT_EQ(
        InstallationUpdateKey(AppConfig(platform::os::Utf8ToUtf16(source + "/config/config.template.xml"))),
        "")
        << "the installed file names no key until its installation sets its own";
}

} // namespace
