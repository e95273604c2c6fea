// A tint that also lifts the frame's colours towards the tint, for glowing
// pick-ups and highlights.
param texture color_tex
param float red = 1 vertex
param float green = 1 vertex
param float blue = 1 vertex
param float alpha = 1 vertex
@fragment
void main() {
    vec4 c = texture(color_tex, uv);
    vec3 tint = vec3(red, green, blue);
    fragColor = vec4(min(c.rgb * tint * 1.4 + tint * 0.15, vec3(1.0)), c.a * alpha);
}
