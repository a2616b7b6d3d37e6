#include "online/packages/PasswordSeal.h"

#include "util/sha2.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

const char* const kSealedPasswordPrefix = "sealed1:";

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kIvBytes = 12;
constexpr size_t kTagBytes = 16;

bool readKey(const std::string& path, unsigned char* key) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    const bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    read(fd, key, kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
    // A key others can read is no secret: it is made private again.
    if (ok && (info.st_mode & 077)) fchmod(fd, 0600);
    close(fd);
    return ok;
}

bool keyOf(const std::string& path, unsigned char* key) {
    if (readKey(path, key)) return true;
    unsigned char fresh[kKeyBytes];
    if (RAND_bytes(fresh, kKeyBytes) != 1) return false;
    const std::string temporary = path + ".new";
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = write(fd, fresh, kKeyBytes) == static_cast<ssize_t>(kKeyBytes) && fsync(fd) == 0;
    close(fd);
    // link fails when another key appeared meanwhile: that one is used.
    if (!written || (link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST)) {
        unlink(temporary.c_str());
        return false;
    }
    unlink(temporary.c_str());
    return readKey(path, key);
}

bool fromHex(const std::string& text, std::vector<unsigned char>& bytes) {
    if (text.size() % 2) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::string sealPassword(const std::string& clear, const std::string& keyFile) {
    unsigned char key[kKeyBytes];
    if (clear.empty() || !keyOf(keyFile, key)) return "";
    std::vector<unsigned char> out(kIvBytes + clear.size() + kTagBytes);
    if (RAND_bytes(out.data(), kIvBytes) != 1) return "";
    Cipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kIvBytes, &length,
                          reinterpret_cast<const unsigned char*>(clear.data()), static_cast<int>(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kIvBytes + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + kIvBytes + clear.size()) != 1)
        return "";
    return kSealedPasswordPrefix + hexOfBytes(out.data(), out.size());
}

bool unsealPassword(const std::string& stored, const std::string& keyFile, std::string& clear, bool& wasClear) {
    clear.clear();
    const std::string prefix = kSealedPasswordPrefix;
    wasClear = stored.compare(0, prefix.size(), prefix) != 0;
    if (wasClear) {
        clear = stored;
        return true;
    }
    std::vector<unsigned char> bytes;
    unsigned char key[kKeyBytes];
    if (!fromHex(stored.substr(prefix.size()), bytes) || bytes.size() < kIvBytes + kTagBytes || !readKey(keyFile, key))
        return false;
    const size_t textBytes = bytes.size() - kIvBytes - kTagBytes;
    std::vector<unsigned char> out(textBytes + 1);
    Cipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, bytes.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &length, bytes.data() + kIvBytes, static_cast<int>(textBytes)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes.data() + kIvBytes + textBytes) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + length, &length) != 1)
        return false;
    clear.assign(reinterpret_cast<const char*>(out.data()), textBytes);
    return true;
}
