// A shimmering heat haze; Bumpyness changes every draw, so the ripples move.
param float Bumpyness
@fragment
void main() {
    float w = sin(uv.x * 40.0 + Bumpyness * 6.2831) * sin(uv.y * 34.0 - Bumpyness * 6.2831);
    float edge = smoothstep(0.5, 0.2, distance(uv, vec2(0.5)));
    fragColor = vec4(vec3(1.0), (0.08 + 0.08 * w) * edge);
}
