<?php

return array(
    'required' => ':attribute muss ausgefüllt sein.',
    'attributes' => array(),
    'between' => array(
        'numeric' => ':attribute muss zwischen :min und :max liegen.',
        'string' => '',
        'max' => 10,
    ),
);
