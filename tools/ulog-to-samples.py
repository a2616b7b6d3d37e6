#!/usr/bin/env python3
"""Converts an extract of a flight controller's ULog recording into the
project's sample file (src/fusion/SampleFile.h), in the device frame and signs
of the raw sample sources (src/fusion/IRawSource.h).

The recording's body axes are forward, right, down (right-handed); the device
axes are right, up, forward (left-handed, as the engine's). A true vector v
(acceleration, field) becomes M v with M = (y, -z, x); the readings are the
negated specific force and the negated field, so a level device at rest reads
(0, -9.81, 0). A rotation rate is an axial vector: under the reflection its
coordinates become -M w, which turns the attitude the same way through
Quaternion::fromAngleAxis. The field goes from gauss to µT (x 100), the
barometric altitude to a pressure of the standard atmosphere. The
controller's own attitude estimate goes beside the samples as "ref" lines
(roll, pitch, heading in degrees): a reference, not truth.

ULog: a 16-byte header (magic, version, start time), then messages of a
16-bit size, a type byte and the payload: 'F' formats ("name:type field;..."),
'A' subscriptions (multi id, message id, name), 'D' data (message id, then
the fields packed in format order). Only what the extract needs is read.

Usage: ulog-to-samples.py RECORDING.ulg OUT.samples [--start S] [--duration S]
"""

import argparse
import math
import struct
import sys

MAGIC = b'ULog\x01\x12\x35'
SCALARS = {
    'int8_t': 'b', 'uint8_t': 'B', 'bool': '?', 'char': 'c', 'int16_t': 'h', 'uint16_t': 'H',
    'int32_t': 'i', 'uint32_t': 'I', 'int64_t': 'q', 'uint64_t': 'Q', 'float': 'f', 'double': 'd',
}


class ULogError(Exception):
    pass


def parse_format(text):
    """[(type, count, name)] of a format body "type name;type[n] name;..."."""
    fields = []
    for item in text.split(';'):
        item = item.strip()
        if not item:
            continue
        kind, name = item.split(' ', 1)
        count = 1
        if '[' in kind:
            kind, n = kind[:-1].split('[')
            count = int(n)
        fields.append((kind, count, name))
    return fields


def struct_of(fields, formats):
    """The struct format string and the flat field names of a message."""
    code, names = '<', []
    for kind, count, name in fields:
        if kind in SCALARS:
            code += ('%d%s' % (count, SCALARS[kind])) if count > 1 else SCALARS[kind]
            names += [name] if count == 1 else ['%s[%d]' % (name, i) for i in range(count)]
        elif kind in formats:
            inner_code, inner_names = struct_of(formats[kind], formats)
            for i in range(count):
                code += inner_code[1:]
                names += ['%s[%d].%s' % (name, i, n) for n in inner_names]
        else:
            raise ULogError('unknown field type %r' % kind)
    return code, names


def read_ulog(path, wanted):
    """{message name: [dict of fields]} for the wanted messages (first instance)."""
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 16 or data[:7] != MAGIC:
        raise ULogError('%s: not a ULog file' % path)
    formats, subscriptions, rows = {}, {}, {name: [] for name in wanted}
    pos = 16
    while pos + 3 <= len(data):
        size, kind = struct.unpack_from('<HB', data, pos)
        body = data[pos + 3:pos + 3 + size]
        pos += 3 + size
        if len(body) < size:
            break  # a truncated last message
        if kind == ord('F'):
            name, fields = body.decode('ascii', 'replace').split(':', 1)
            formats[name] = parse_format(fields)
        elif kind == ord('A') and size >= 3:
            multi, msg_id = struct.unpack_from('<BH', body)
            name = body[3:].decode('ascii', 'replace')
            if name in wanted and multi == 0:
                code, names = struct_of(formats[name], formats)
                subscriptions[msg_id] = (name, struct.Struct(code), names)
        elif kind == ord('D') and size >= 2:
            msg_id = struct.unpack_from('<H', body)[0]
            if msg_id in subscriptions:
                name, layout, names = subscriptions[msg_id]
                payload = body[2:]
                if len(payload) < layout.size:
                    # Padding at the end of a message is not logged.
                    payload = payload + bytes(layout.size - len(payload))
                rows[name].append(dict(zip(names, layout.unpack_from(payload))))
    return rows


def pressure_of(altitude_m):
    return 1013.25 * (1.0 - 2.25577e-5 * altitude_m) ** 5.25588


def euler_of(w, x, y, z):
    """Roll, pitch, yaw in degrees of a body-to-north-east-down quaternion."""
    roll = math.atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y))
    pitch = math.asin(max(-1.0, min(1.0, 2 * (w * y - z * x))))
    yaw = math.atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z))
    return math.degrees(roll), math.degrees(pitch), math.degrees(yaw) % 360.0


def device(v):
    """Forward, right, down coordinates to right, up, forward."""
    return (v[1], -v[2], v[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('recording')
    parser.add_argument('out')
    parser.add_argument('--start', type=float, default=0.0, help='seconds after the first sample')
    parser.add_argument('--duration', type=float, default=20.0)
    args = parser.parse_args()
    try:
        rows = read_ulog(args.recording, {'sensor_combined', 'vehicle_attitude'})
    except (OSError, ULogError, ValueError, struct.error) as e:
        sys.exit('ulog-to-samples: %s' % e)
    sensors, attitude = rows['sensor_combined'], rows['vehicle_attitude']
    if not sensors:
        sys.exit('ulog-to-samples: no sensor_combined messages in %s' % args.recording)
    t0 = sensors[0]['timestamp'] + args.start * 1e6
    t1 = t0 + args.duration * 1e6
    lines, last_mag, last_field, last_baro = [], None, None, None
    for s in sensors:
        stamp = s['timestamp']
        if stamp < t0 or stamp > t1:
            continue
        t = (stamp - t0) / 1e6
        acc = device([s['accelerometer_m_s2[%d]' % i] for i in range(3)])
        rate = device([s['gyro_rad[%d]' % i] for i in range(3)])
        values = [-acc[0], -acc[1], -acc[2], -rate[0], -rate[1], -rate[2]]
        if not all(math.isfinite(v) for v in values):
            continue
        lines.append((t, 'imu %.4f %s' % (t, ' '.join('%.6g' % v for v in values))))
        mag_stamp = stamp + s['magnetometer_timestamp_relative']
        field = device([100.0 * s['magnetometer_ga[%d]' % i] for i in range(3)])
        if mag_stamp != last_mag and field != last_field:
            last_mag, last_field = mag_stamp, field
            lines.append((t, 'mag %.4f %s' % (t, ' '.join('%.5g' % -v for v in field))))
        baro_stamp = stamp + s['baro_timestamp_relative']
        # A barometer that never delivered leaves altitude and temperature at 0.
        delivered = s['baro_alt_meter'] != 0.0 or s['baro_temp_celcius'] != 0.0
        if delivered and baro_stamp != last_baro:
            last_baro = baro_stamp
            lines.append((t, 'baro %.4f %.3f %.2f' % (t, pressure_of(s['baro_alt_meter']), s['baro_temp_celcius'])))
    for a in attitude:
        if t0 <= a['timestamp'] <= t1:
            t = (a['timestamp'] - t0) / 1e6
            roll, pitch, yaw = euler_of(*[a['q[%d]' % i] for i in range(4)])
            lines.append((t, 'ref %.4f %.3f %.3f %.3f' % (t, roll, pitch, yaw)))
    lines.sort(key=lambda item: item[0])
    with open(args.out, 'w') as out:
        out.write('# %.0f s of %s from %.0f s, converted by tools/ulog-to-samples.py\n'
                  % (args.duration, args.recording.split('/')[-1], args.start))
        for _, line in lines:
            out.write(line + '\n')


if __name__ == '__main__':
    main()
