// The texture as it is; stands in for ids that draw nothing of their own.
param texture color_tex
@fragment
void main() {
    fragColor = texture(color_tex, uv);
}
