// The frame in white light with the sprite's alpha.
param texture color_tex
param float red = 1 vertex
param float green = 1 vertex
param float blue = 1 vertex
param float alpha = 1 vertex
@fragment
void main() {
    vec4 c = texture(color_tex, uv);
    fragColor = vec4(c.rgb * vec3(red, green, blue), c.a * alpha);
}
