// A stack of four hardcover books, spines towards the camera.
#version 3.7;
#declare Cam_Pos  = <-10, 27, -62>;
#declare Cam_Look = <0.5, 4.3, 0>;
#declare Cam_Angle = 33;
#include "studio.inc"

#declare Foil = texture {
  pigment { rgb <0.86, 0.70, 0.36> }
  finish { ambient 0 diffuse 0.4 phong 0.6 phong_size 25 metallic reflection { 0.25 metallic } }
}
#declare Pages = texture {
  pigment {
    gradient y
    color_map { [0 rgb <0.95, 0.93, 0.87>] [0.5 rgb <0.86, 0.84, 0.78>] [1 rgb <0.95, 0.93, 0.87>] }
    scale 0.035
  }
  finish { F_Matte }
}

// Book: spine along the front edge (z = 0), width W along x, depth D
// along z, thickness T.  Cloth colour C, foil title S in font F.
#macro Book(W, D, T, C, S, F, Foil_Tex)
  #local Cloth = texture {
    pigment { C }
    normal { bumps 0.08 scale 0.04 }
    finish { ambient 0.02 diffuse 0.8 phong 0.12 phong_size 5 }
  }
  #local Board = 0.13;     // cover board thickness
  #local Bulge = 0.35 * T; // how far the rounded spine sticks out
  union {
    box { <0.1, Board, 0.05>, <W - 0.18, T - Board, D - 0.18> texture { Pages } }
    union {
      superellipsoid { <0.15, 0.15> scale <W / 2, Board / 2, D / 2> translate <W / 2, Board / 2, D / 2> }
      superellipsoid { <0.15, 0.15> scale <W / 2, Board / 2, D / 2> translate <W / 2, T - Board / 2, D / 2> }
      intersection {
        cylinder { <0.02, 0, 0>, <W - 0.02, 0, 0>, 1 scale <1, T / 2, Bulge> }
        plane { z, 0.02 }
        translate y * T / 2
      }
      texture { Cloth }
    }
    // foil bands and title on the spine
    #local Title = text { ttf F S 0.05, 0 }
    #local Th = T * 0.42;
    #local Tw = (max_extent(Title).x - min_extent(Title).x) * Th;
    object { Title
      translate -min_extent(Title) * <1, 1, 0>
      scale <Th, Th, 1>
      translate <(W - Tw) / 2, T / 2 - Th * 0.36, -Bulge - 0.012>
      texture { Foil_Tex }
    }
    #local B = 0;
    #while (B < 2)
      intersection {
        cylinder { <0, 0, 0>, <0.12, 0, 0>, 1 scale <1, T / 2 + 0.01, Bulge + 0.01> }
        plane { z, -Bulge * 0.2 }
        translate <(B = 0 ? 0.6 : W - 0.72), T / 2, 0>
        texture { Foil_Tex }
      }
      #local B = B + 1;
    #end
  }
#end

#declare Ink = texture { pigment { rgb <0.12, 0.12, 0.13> } finish { F_Matte } }

union {
  object { Book(17.5, 24, 3.2, rgb <0.06, 0.10, 0.22>, "ATLAS OF THE SEA", "timrom.ttf", Foil)
    translate <-8.75, 0, -12> rotate y * 4 }
  object { Book(16, 22.5, 2.4, rgb <0.36, 0.05, 0.07>, "GARDEN NOTES", "cyrvetic.ttf", Foil)
    translate <-8, 3.2, -11> rotate y * -5 }
  object { Book(15, 21, 2.9, rgb <0.72, 0.50, 0.16>, "BREAD & BUTTER", "timrom.ttf", Ink)
    translate <-7.5, 5.6, -10.5> rotate y * 3 translate x * 0.4 }
  object { Book(13.5, 19.5, 1.8, rgb <0.30, 0.42, 0.33>, "POEMS", "cyrvetic.ttf", Foil)
    translate <-6.75, 8.5, -9.5> rotate y * 11 translate <0.6, 0, 0.3> }
  rotate y * -14
}
