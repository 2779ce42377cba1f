// An ornate gilt picture frame, 500 x 500: a rounded outer roll, a
// reeded band, a cove and a row of pearls along the sight edge.
#version 3.7;
#declare Size = 500;
#include "frame.inc"
#declare B = 64;   // border width in pixels

#declare Gold_Finish = finish {
  ambient 0.04 diffuse 0.45 brilliance 2
  phong 0.8 phong_size 42
  metallic
  reflection { 0.45 metallic }
}
#declare Gold = texture { pigment { rgb <0.80, 0.52, 0.16> } finish { Gold_Finish } }
#declare Old_Gold = texture { pigment { rgb <0.45, 0.28, 0.08> } finish { Gold_Finish } }
// reeds across the band, spaced along the side
#declare Reeded = texture {
  pigment { rgb <0.76, 0.50, 0.15> }
  normal { gradient x 1.2 scale 7 slope_map { [0 <0, 1>] [0.5 <1, 0>] [1 <0, -1>] } }
  finish { Gold_Finish }
}

// <inward distance, height>: outer roll, step, reeded flat, cove, lip
#declare Roll = prism {
  linear_sweep linear_spline -400, 400,
  14,
  <0, 0>, <0, 12>, <1.5, 18>, <4, 22>, <8, 24>, <12, 23.5>, <15, 21>,
  <17, 18>, <18, 17>, <18, 15>, <19, 15>, <19, 0>, <0, 0>, <0, 0>
}
#declare Band = prism {
  linear_sweep linear_spline -400, 400,
  6,
  <18.5, 0>, <18.5, 15>, <33, 13.5>, <33, 0>, <18.5, 0>, <18.5, 0>
}
#declare Cove = prism {
  linear_sweep linear_spline -400, 400,
  13,
  <32.5, 0>, <32.5, 14>, <34, 14>, <36, 11>, <39, 8>, <42, 6.5>, <46, 6>,
  <50, 6.5>, <52, 7.5>, <52, 0>, <32.5, 0>, <32.5, 0>, <32.5, 0>
}
#declare Lip = prism {
  linear_sweep linear_spline -400, 400,
  7,
  <51.5, 0>, <51.5, 7.5>, <60, 6>, <B, 3>, <B, 0>, <51.5, 0>, <51.5, 0>
}

#declare Pearl_D = 56;    // inward distance of the pearl row
#declare Pearl_R = 2.6;
#declare Pearls = union {
  #declare Half = Size / 2 - Pearl_D - Pearl_R;
  #declare N = floor(2 * Half / 7.5);
  #declare Step = 2 * Half / N;
  #declare I = 0;
  #while (I <= N)
    sphere { <-Half + I * Step, -Size / 2 + Pearl_D, -6.5>, Pearl_R }
    #declare I = I + 1;
  #end
}

#declare Side = union {
  object { Frame_Side(Roll, B) texture { Gold } }
  object { Frame_Side(Band, B) texture { Reeded } }
  object { Frame_Side(Cove, B) texture { Old_Gold } }
  object { Frame_Side(Lip, B) texture { Gold } }
  object { Pearls texture { Gold } }
}
Square_Frame(Side)
// corner rosettes
#declare C = 0;
#while (C < 4)
  union {
    sphere { 0, 1 scale <8, 8, 4> }
    #declare P = 0;
    #while (P < 8)
      sphere { <6.5, 0, 0>, 3.2 scale <1, 1, 0.7> rotate z * P * 45 }
      #declare P = P + 1;
    #end
    translate <Size / 2 - 25.5, Size / 2 - 25.5, -19>
    rotate z * C * 90
    texture { Gold }
  }
  #declare C = C + 1;
#end
