// Rising flames: the distortion texture scrolls up over time and bends the
// lookup into the flame colours; the opacity texture shapes the flame.
param float time_0_X
param texture fire_base_tex
param texture fire_distortion_tex
param texture fire_opacity_tex
@fragment
void main() {
    vec2 d1 = texture(fire_distortion_tex, uv * vec2(1.0, 0.75) + vec2(0.0, time_0_X * 0.52)).rg;
    vec2 d2 = texture(fire_distortion_tex, uv * vec2(1.3, 0.9) + vec2(0.0, time_0_X * 0.83)).rg;
    vec2 offset = (d1 + d2 - 1.0) * 0.09 * uv.y;
    vec2 at = clamp(uv + offset, vec2(0.0), vec2(1.0));
    vec4 base = texture(fire_base_tex, at);
    float shape = texture(fire_opacity_tex, at).r;
    fragColor = vec4(base.rgb, base.a * shape);
}
