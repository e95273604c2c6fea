// The frame breaks up along the noise texture as time runs from 0 to 1.
param texture color_tex
param texture noise
param float time
param float red = 1 vertex
param float green = 1 vertex
param float blue = 1 vertex
param float alpha = 1 vertex
@fragment
void main() {
    vec4 c = texture(color_tex, uv) * vec4(red, green, blue, alpha);
    float n = texture(noise, uv * 2.0 + vec2(time, time * 0.5)).r;
    float keep = smoothstep(0.15, 0.35, n + 0.3 * sin(time * 6.2831));
    fragColor = vec4(c.rgb, c.a * keep);
}
