<?php

return array(
    'required' => 'The :attribute field is required.',
    'attributes' => array(),
    'between' => array(
        'numeric' => 'The :attribute must be between :min and :max.',
        'string' => '',
        'max' => 10,
    ),
);
