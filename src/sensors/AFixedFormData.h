// Base of the records whose packed form has a fixed length N: the form is
// packed into a buffer inside the record, so serializing never allocates.
#pragma once

#include "sensors/ISensorData.h"
#include "util/PackedReader.h"
#include "util/PackedWriter.h"

template <int N>
class AFixedFormData : public ISensorData {
public:
    static constexpr int FORM_LENGTH = N;

    unsigned char* serialize(int* length) final {
        PackedWriter out(form);
        pack(out);
        if (length != nullptr) *length = N;
        return form;
    }

    // Reads the first N bytes; a longer form's tail is ignored, a shorter one refused.
    bool deserialize(const unsigned char* data, int length) final {
        if (data == nullptr || length < N) return false;
        PackedReader in(data, N);
        unpack(in);
        return true;
    }

    // The packed forms are little-endian like the host: nothing to correct.
    void corrEndian() {}

protected:
    virtual void pack(PackedWriter& out) const = 0;
    virtual void unpack(PackedReader& in) = 0;

private:
    unsigned char form[N] = {};
};
