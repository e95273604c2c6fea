// A 3 x 3 box blur; the sizes give the texel step.
param texture color_tex
param float blur_width = 1024
param float blur_height = 1024
@fragment
void main() {
    vec2 step = vec2(1.0 / max(blur_width, 1.0), 1.0 / max(blur_height, 1.0));
    vec4 sum = vec4(0.0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += texture(color_tex, uv + vec2(dx, dy) * step);
    fragColor = sum / 9.0;
}
