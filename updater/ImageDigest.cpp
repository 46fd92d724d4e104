/*
 * Hashes the image with OpenSSL's one-shot EVP_Digest. If that call fails, QCryptographicHash
 * computes the same SHA-256, so the form of the returned text does not change.
 */
#include "updater/ImageDigest.h"

#include <openssl/evp.h>

#include <QCryptographicHash>

QString imageDigest(const QByteArray &image)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    if (EVP_Digest(image.constData(), static_cast<size_t>(image.size()), digest, &length,
                   EVP_sha256(), nullptr) != 1)
        return QString::fromLatin1(
            QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    // EVP_Digest sets length to 32 for SHA-256, which gives 64 hex characters.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length)).toHex());
}
